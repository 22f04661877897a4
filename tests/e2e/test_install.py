"""The installed programs: `cmake --install` into a temporary prefix, and the Debian package
unpacked into a scratch root as a system-wide install; the programs started through their
launchers as a desktop user starts them."""

import os
import re
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from e2e_case import E2ETestCase, parse_section
from pictures import png_size, read_bmp
from test_spinmark import CAPTION
from xsession import wait_until


LOGO_SIZES = (16, 24, 32, 48, 64, 128, 256)
PROGRAM_FILES = ("rotamark", "spinmark", "rotamark-guide.html", os.path.join("sprites", "world.png"))


def read_desktop_entry(path):
    with open(path, encoding="utf-8") as file:
        return parse_section(file.read(), "Desktop Entry")


def run(*command):
    """Runs a command that must succeed and returns what it printed."""
    result = subprocess.run(command, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise AssertionError("%s failed:\n%s%s" % (" ".join(command), result.stdout, result.stderr))
    return result.stdout + result.stderr


def same_content(first, second):
    with open(first, "rb") as a, open(second, "rb") as b:
        return a.read() == b.read()


class InstallTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.prefix_holder = tempfile.TemporaryDirectory(prefix="rotamark-e2e-prefix-")
        cls.addClassCleanup(cls.prefix_holder.cleanup)
        cls.prefix = os.path.realpath(cls.prefix_holder.name)
        build = os.environ.get("ROTAMARK_BUILD", "")
        result = subprocess.run(["cmake", "--install", build, "--prefix", cls.prefix],
                                capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            raise AssertionError("cmake --install failed:\n" + result.stdout + result.stderr)
        cls.programs = os.path.join(cls.prefix, "lib", "rotamark")

    def installed(self, *parts):
        return os.path.join(self.prefix, *parts)

    def assertExecutable(self, path):
        self.assertTrue(os.path.isfile(path) and os.access(path, os.X_OK), "%s is not an executable file" % path)

    def forget_the_last_run(self):
        """Removes the settings and the session picture that a test's run left in the shared install."""
        for path in (os.path.join(self.programs, "rotamark.ini"), os.path.join(self.programs, "sprites", "session.bmp")):
            if os.path.exists(path):
                os.remove(path)

    def test_the_install_lays_out_programs_sprites_guide_launchers_and_desktop_entry(self):
        for name in ("rotamark", "spinmark"):
            self.assertExecutable(os.path.join(self.programs, name))
            self.assertExecutable(self.installed("bin", name))
        self.assertEqual(png_size(self.folder.file("sprites", "world.png")),
                         png_size(os.path.join(self.programs, "sprites", "world.png")))
        with open(os.path.join(self.programs, "rotamark-guide.html"), encoding="utf-8") as guide:
            self.assertRegex(guide.read(), re.compile(r"<html", re.IGNORECASE))

        entry_path = self.installed("share", "applications", "rotamark.desktop")
        self.assertEqual("", run("desktop-file-validate", entry_path))
        entry = read_desktop_entry(entry_path)
        launcher = self.installed("bin", "rotamark")
        self.assertEqual({"Type": "Application", "Name": "Rotamark", "Icon": "rotamark", "Terminal": "false",
                          "Exec": "\"%s\"" % launcher, "TryExec": launcher},
                         {key: entry.get(key) for key in ("Type", "Name", "Icon", "Terminal", "Exec", "TryExec")})
        self.assertIn("sprite", entry.get("Keywords", "").split(";"))

    def test_the_logo_is_in_the_icon_theme_at_every_size_and_scalable(self):
        for size in LOGO_SIZES:
            folder = "%dx%d" % (size, size)
            self.assertEqual((size, size), png_size(self.installed("share", "icons", "hicolor", folder, "apps",
                                                                   "rotamark.png")))
        svg = ElementTree.parse(self.installed("share", "icons", "hicolor", "scalable", "apps", "rotamark.svg"))
        self.assertEqual("{http://www.w3.org/2000/svg}svg", svg.getroot().tag)
        self.assertGreaterEqual(len(list(svg.getroot().iter("{http://www.w3.org/2000/svg}rect"))), 2)

    def test_metainfo_validates_and_names_the_license(self):
        metainfo = self.installed("share", "metainfo", "org.rotamark.Rotamark.metainfo.xml")
        run("appstreamcli", "validate", "--no-net", metainfo)
        root = ElementTree.parse(metainfo).getroot()
        self.assertEqual("MIT", root.findtext("project_license"))
        self.assertEqual("rotamark.desktop", root.findtext("launchable"))
        with open(self.installed("share", "doc", "rotamark", "LICENSE"), encoding="utf-8") as license_file:
            self.assertTrue(license_file.read().startswith("MIT License\n"))

    def test_each_program_has_a_man_page_without_warnings(self):
        for name in ("rotamark", "spinmark"):
            page = self.installed("share", "man", "man1", name + ".1")
            environment = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
            result = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True,
                                    env=environment, timeout=60)
            self.assertEqual((0, ""), (result.returncode, result.stderr), name)
            page_text = result.stdout.replace("\u2212", "-").replace("\u2010", "-")
            self.assertRegex(page_text, r"NAME\s+%s - " % name)
            help_text = run(os.path.join(self.programs, name), "--help")
            for option in sorted(set(re.findall(r"(?<![\w-])--?[a-z][a-z-]*", help_text))):
                self.assertRegex(page_text, r"(?<![\w-])%s(?![\w-])" % re.escape(option),
                                 "%s --help names %s, its man page does not" % (name, option))

    def test_rotamark_started_elsewhere_keeps_its_files_beside_the_program(self):
        elsewhere = tempfile.TemporaryDirectory(prefix="rotamark-e2e-cwd-")
        self.addCleanup(elsewhere.cleanup)
        tool = self.start_rotamark(cwd=elsewhere.name, executable=self.installed("bin", "rotamark"))
        tool.wait_for_canvas(self.shows_first_run_canvas, "the first run's canvas")
        client = tool.program.client_rect()
        tool.program.close()

        with open(os.path.join(self.programs, "rotamark.ini"), encoding="utf-8") as file:
            settings = file.read()
        self.assertIn("FileName=" + os.path.join(self.programs, "sprites", "world.png") + "\n", settings)
        _, picture = read_bmp(os.path.join(self.programs, "sprites", "session.bmp"))
        self.assertEqual((client.width, client.height), (picture.width, picture.height))
        self.assertEqual([], os.listdir(elsewhere.name), "files written to the starting folder")

    def test_a_sprite_named_relative_to_the_starting_folder_is_that_file(self):
        elsewhere = tempfile.TemporaryDirectory(prefix="rotamark-e2e-cwd-")
        self.addCleanup(elsewhere.cleanup)
        os.mkdir(os.path.join(elsewhere.name, "mine"))
        sprite = os.path.join(elsewhere.name, "mine", "sprite.png")
        with open(self.folder.file("sprites", "world.png"), "rb") as source, open(sprite, "wb") as copy:
            copy.write(source.read())
        self.addCleanup(self.forget_the_last_run)
        tool = self.start_rotamark(cwd=elsewhere.name, executable=self.installed("bin", "rotamark"),
                                   arguments=[os.path.join("mine", "sprite.png")])
        tool.wait_for_canvas(self.shows_first_run_canvas, "the first run's canvas")
        tool.program.close()
        with open(os.path.join(self.programs, "rotamark.ini"), encoding="utf-8") as file:
            self.assertIn("FileName=" + os.path.realpath(sprite) + "\n", file.read())

    def test_spinmark_started_elsewhere_finds_its_sprite(self):
        elsewhere = tempfile.TemporaryDirectory(prefix="rotamark-e2e-cwd-")
        self.addCleanup(elsewhere.cleanup)
        program = self.start("spinmark", cwd=elsewhere.name, executable=self.installed("bin", "spinmark"))
        program.window = program.wait_for_window(".")
        wait_until(lambda: CAPTION.match(program.title()), 30, "a batch time in the caption")
        client = program.client_rect()

        def sprite_shown():
            return len(set(self.session.display.picture(client).pixels)) > 10
        wait_until(sprite_shown, 10, "the sprite on the canvas")
        program.close()


class PackageTest(E2ETestCase):
    """The Debian package that `cpack -G DEB` makes, unpacked into a scratch root: a system-wide
    install whose program folder belongs to someone else, used from a scratch home."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        scratch = tempfile.TemporaryDirectory(prefix="rotamark-e2e-package-")
        cls.addClassCleanup(scratch.cleanup)
        build = os.environ.get("ROTAMARK_BUILD", "")
        output = os.path.join(scratch.name, "package")
        run("cpack", "-G", "DEB", "-B", output, "--config", os.path.join(build, "CPackConfig.cmake"))
        packages = [name for name in os.listdir(output) if name.endswith(".deb")]
        if len(packages) != 1:
            raise AssertionError("cpack made %r" % packages)
        cls.package = os.path.join(output, packages[0])
        cls.root = os.path.join(scratch.name, "root")
        run("dpkg-deb", "-x", cls.package, cls.root)
        cls.programs = os.path.join(cls.root, "usr", "lib", "rotamark")
        cls.addClassCleanup(cls.give_back_programs)
        cls.take_away_programs()

    @classmethod
    def take_away_programs(cls):
        """Makes the program folder another user's (as root) or read-only, as under /usr."""
        for folder, _, files in os.walk(cls.programs):
            for path in [folder] + [os.path.join(folder, name) for name in files]:
                if os.geteuid() == 0:
                    os.chown(path, 65534, 65534)
                os.chmod(path, os.stat(path).st_mode & ~0o222)

    @classmethod
    def give_back_programs(cls):
        for folder, _, _ in os.walk(cls.programs):
            os.chmod(folder, os.stat(folder).st_mode | 0o200)

    def setUp(self):
        super().setUp()
        home = tempfile.TemporaryDirectory(prefix="rotamark-e2e-home-")
        self.addCleanup(home.cleanup)
        self.home = home.name
        self.elsewhere = tempfile.mkdtemp(dir=self.home)

    @staticmethod
    def write_file(path, content):
        with open(path, "wb") as file:
            file.write(content)

    def launcher(self, name):
        return os.path.join(self.root, "usr", "bin", name)

    def start_installed_rotamark(self, environment):
        return self.start_rotamark(cwd=self.elsewhere, executable=self.launcher("rotamark"),
                                   environment=dict(HOME=self.home, **environment))

    def test_the_package_names_its_libraries_and_holds_the_install(self):
        depends = run("dpkg-deb", "-f", self.package, "Depends")
        for library in ("libqt6core6", "libqt6gui6", "libqt6widgets6", "libxkbcommon-x11-0", "libc6"):
            self.assertRegex(depends, r"(^|, )%s( |,|$)" % re.escape(library))
        run("dpkg", "--dry-run", "--force-not-root", "--admindir", "/var/lib/dpkg", "-i", self.package)
        entry = read_desktop_entry(os.path.join(self.root, "usr", "share", "applications", "rotamark.desktop"))
        self.assertEqual("\"/usr/bin/rotamark\"", entry.get("Exec"))
        for name in PROGRAM_FILES:
            self.assertTrue(os.path.isfile(os.path.join(self.programs, name)), name)
        for size in LOGO_SIZES:
            self.assertTrue(os.path.isfile(os.path.join(self.root, "usr", "share", "icons", "hicolor",
                                                        "%dx%d" % (size, size), "apps", "rotamark.png")))
        self.assertTrue(os.path.isfile(os.path.join(self.root, "usr", "share", "metainfo",
                                                    "org.rotamark.Rotamark.metainfo.xml")))

    def test_each_user_gets_a_program_folder_that_keeps_settings_and_picture(self):
        # An empty XDG_DATA_HOME counts as unset, whatever the machine's environment holds.
        cases = (("default data folder", "", os.path.join(".local", "share", "rotamark")),
                 ("XDG_DATA_HOME", os.path.join(self.home, "data"), os.path.join("data", "rotamark")))
        for what, data_home, below_home in cases:
            with self.subTest(what):
                environment = {"XDG_DATA_HOME": data_home}
                own = os.path.join(self.home, below_home)
                tool = self.start_installed_rotamark(environment)
                tool.wait_for_canvas(self.shows_first_run_canvas, "the first run's canvas")
                tool.click(300, 200)
                stamped = tool.wait_for_canvas(lambda picture: not self.shows_first_run_canvas(picture),
                                               "a canvas stamped at (300, 200)")
                tool.program.close()

                for name in PROGRAM_FILES:
                    self.assertTrue(same_content(os.path.join(self.programs, name), os.path.join(own, name)), name)
                with open(os.path.join(own, "rotamark.ini"), encoding="utf-8") as file:
                    self.assertIn("FileName=" + os.path.join(own, "sprites", "world.png") + "\n", file.read())
                self.assertTrue(os.path.isfile(os.path.join(own, "sprites", "session.bmp")))
                self.assertEqual([], os.listdir(self.elsewhere), "files written to the starting folder")
                self.assertEqual(["rotamark", "rotamark-guide.html", "spinmark", "sprites"],
                                 sorted(os.listdir(self.programs)), "files written to the installed folder")

                again = self.start_installed_rotamark(environment)
                self.assertCanvasBecomes(again, stamped, "the canvas of the last run")
                again.program.close()

    def test_an_updated_install_is_copied_again_and_the_settings_stay(self):
        tool = self.start_installed_rotamark({"XDG_DATA_HOME": ""})
        tool.wait_for_canvas(self.shows_first_run_canvas, "the first run's canvas")
        tool.program.close()
        own = os.path.join(self.home, ".local", "share", "rotamark")
        with open(os.path.join(own, "rotamark.ini"), encoding="utf-8") as file:
            settings = file.read()

        guide = os.path.join(self.programs, "rotamark-guide.html")
        with open(guide, "rb") as file:
            installed_guide = file.read()
        os.chmod(guide, 0o644)
        self.addCleanup(self.write_file, guide, installed_guide)
        self.write_file(guide, installed_guide + b"<!-- a newer guide -->\n")
        program = self.start("spinmark", cwd=self.elsewhere, executable=self.launcher("spinmark"),
                             environment={"HOME": self.home, "XDG_DATA_HOME": ""})
        program.window = program.wait_for_window(".")
        wait_until(lambda: CAPTION.match(program.title()), 30, "a batch time in the caption")
        program.close()

        self.assertTrue(same_content(guide, os.path.join(own, "rotamark-guide.html")), "the guide is not refreshed")
        with open(os.path.join(own, "rotamark.ini"), encoding="utf-8") as file:
            self.assertEqual(settings, file.read())


if __name__ == "__main__":
    unittest.main()
