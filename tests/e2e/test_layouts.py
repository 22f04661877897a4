"""rotamark's Ctrl keys under non-Latin keyboard layouts of a real X server: the layouts set with
setxkbmap, the keys pressed with xdotool by the symbols the layout puts on them."""

import subprocess
import unittest

from e2e_case import E2ETestCase, parse_settings


class KeyboardLayoutTest(E2ETestCase):
    def set_layouts(self, layouts):
        subprocess.run(["setxkbmap", "-layout", layouts], env=self.session.environment(), check=True, timeout=30)

    def auto_clear(self):
        try:
            return parse_settings(self.folder.read_settings())["AutoClear"]
        except FileNotFoundError:
            return " 1"  # a first run's

    def test_ctrl_with_a_letter_of_another_script_is_the_latin_letter_on_its_key(self):
        self.addCleanup(self.set_layouts, "us")
        cases = (
            ("Russian", "ru", "ctrl+Cyrillic_ef", True),
            ("Greek", "gr", "ctrl+Greek_alpha", True),
            ("Hebrew", "il", "ctrl+hebrew_shin", True),
            # The Latin letter comes from the first Latin layout: French puts A where US has Q.
            ("Russian, then French", "ru,fr", "ctrl+Cyrillic_shorti", True),
            ("Russian, then French, the French Q", "ru,fr", "ctrl+Cyrillic_ef", False),
        )
        for what, layouts, key, toggles in cases:
            with self.subTest(what):
                self.set_layouts(layouts)
                before = self.auto_clear()
                tool = self.start_rotamark()
                tool.wait_for_canvas(lambda picture: True, "a canvas")
                tool.program.send_keys(key)
                tool.program.close()
                self.assertEqual(toggles, self.auto_clear() != before, "AutoClear before the key:%s" % before)


if __name__ == "__main__":
    unittest.main()
