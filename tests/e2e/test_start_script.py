"""scripts/start.sh without a display: it says that it needs one and ends before it installs or
builds anything."""

import os
import subprocess
import tempfile
import unittest


class StartScriptTest(unittest.TestCase):
    def test_without_a_display_it_stops_before_building(self):
        script = os.path.join(os.environ["ROTAMARK_SOURCE"], "scripts", "start.sh")
        with tempfile.TemporaryDirectory(prefix="rotamark-start-") as tools:
            # Stand-ins that note when the script reaches for them.
            called = os.path.join(tools, "called")
            for name in ("cmake", "apt-get", "sudo", "dpkg-query"):
                path = os.path.join(tools, name)
                with open(path, "w", encoding="utf-8") as file:
                    file.write("#!/bin/sh\necho %s >> '%s'\n" % (name, called))
                os.chmod(path, 0o755)
            environment = {key: value for key, value in os.environ.items()
                           if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
            environment["PATH"] = tools + os.pathsep + environment.get("PATH", "")
            for what, extra in (("unset", {}), ("empty", {"DISPLAY": "", "WAYLAND_DISPLAY": ""})):
                with self.subTest(what):
                    result = subprocess.run(["bash", script], env=dict(environment, **extra),
                                            capture_output=True, text=True, timeout=60)
                    self.assertNotEqual(0, result.returncode)
                    self.assertIn("needs a display", result.stderr)
                    self.assertFalse(os.path.exists(called), "the script went on to install or build")


if __name__ == "__main__":
    unittest.main()
