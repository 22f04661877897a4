"""The installed programs: `cmake --install` into a temporary prefix, and the Debian package
unpacked into a scratch root and laid over /usr as a system-wide install; the programs started
through their launchers as a desktop user starts them."""

import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from e2e_case import BACKGROUND, MAIN_TITLE, E2ETestCase, ToolWindow, parse_section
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

        expected = {
            "rotamark": {"Name": "Rotamark", "Icon": "rotamark", "MimeType": "image/png;image/jpeg;image/gif;image/bmp;"},
            "spinmark": {"Name": "Spinmark", "Icon": "spinmark", "MimeType": None},
        }
        for name, values in expected.items():
            with self.subTest(name):
                entry_path = self.installed("share", "applications", name + ".desktop")
                self.assertEqual("", run("desktop-file-validate", entry_path))
                entry = read_desktop_entry(entry_path)
                launcher = self.installed("bin", name)
                self.assertEqual(dict(values, Type="Application", Terminal="false", Exec="\"%s\" %%f" % launcher,
                                      TryExec=launcher),
                                 {key: entry.get(key) for key in ("Type", "Name", "Icon", "Terminal", "Exec", "TryExec",
                                                                  "MimeType")})
                self.assertIn("Graphics", entry.get("Categories", "").split(";"))
                self.assertIn("sprite", entry.get("Keywords", "").split(";"))

    def test_file_managers_offer_rotamark_for_images(self):
        """The cache that file managers read for "Open With" names rotamark for each image type."""
        applications = tempfile.TemporaryDirectory(prefix="rotamark-e2e-applications-")
        self.addCleanup(applications.cleanup)
        for name in ("rotamark.desktop", "spinmark.desktop"):
            shutil.copy(self.installed("share", "applications", name), applications.name)
        run("update-desktop-database", applications.name)
        with open(os.path.join(applications.name, "mimeinfo.cache"), encoding="utf-8") as file:
            cache = parse_section(file.read(), "MIME Cache")
        for mime_type in ("image/png", "image/jpeg", "image/gif", "image/bmp"):
            self.assertEqual("rotamark.desktop;", cache.get(mime_type), mime_type)

    def test_each_logo_is_in_the_icon_theme_at_every_size_and_scalable(self):
        pictures = {}
        for name in ("rotamark", "spinmark"):
            for size in LOGO_SIZES:
                path = self.installed("share", "icons", "hicolor", "%dx%d" % (size, size), "apps", name + ".png")
                self.assertEqual((size, size), png_size(path), path)
                with open(path, "rb") as file:
                    pictures.setdefault(size, set()).add(file.read())
            svg = ElementTree.parse(self.installed("share", "icons", "hicolor", "scalable", "apps", name + ".svg"))
            self.assertEqual("{http://www.w3.org/2000/svg}svg", svg.getroot().tag)
            self.assertGreaterEqual(len(list(svg.getroot().iter("{http://www.w3.org/2000/svg}rect"))), 2)
        for size, found in pictures.items():
            self.assertEqual(2, len(found), "spinmark's %d-pixel icon is rotamark's" % size)

    def test_metainfo_validates_and_names_the_license(self):
        metainfo = self.installed("share", "metainfo", "org.rotamark.Rotamark.metainfo.xml")
        run("appstreamcli", "validate", "--no-net", metainfo)
        root = ElementTree.parse(metainfo).getroot()
        self.assertEqual("MIT", root.findtext("project_license"))
        self.assertEqual("rotamark.desktop", root.findtext("launchable"))
        with open(self.installed("share", "doc", "rotamark", "copyright"), encoding="utf-8") as copyright_file:
            copyright_text = copyright_file.read()
        self.assertTrue(copyright_text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("\nLicense: Expat\n", copyright_text)
        with gzip.open(self.installed("share", "doc", "rotamark", "changelog.gz"), "rt", encoding="utf-8") as log:
            self.assertRegex(log.readline(), r"^rotamark \(1\.0\) ")

    def test_each_program_has_a_man_page_without_warnings(self):
        for name in ("rotamark", "spinmark"):
            page = self.installed("share", "man", "man1", name + ".1.gz")
            environment = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
            result = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True,
                                    env=environment, timeout=60)
            self.assertEqual((0, ""), (result.returncode, result.stderr), name)
            page_text = result.stdout.replace("\u2212", "-").replace("\u2010", "-")
            self.assertRegex(page_text, r"NAME\s+%s - " % name)
            help_text = run(os.path.join(self.programs, name), "--help")
            help_options = set(re.findall(r"(?<![\w-])--?[a-z?][a-z-]*", help_text))
            for option in sorted(help_options):
                self.assertRegex(page_text, r"(?<![\w-])%s(?![\w-])" % re.escape(option),
                                 "%s --help names %s, its man page does not" % (name, option))
            # The entries of the page's OPTIONS section, such as "       -h, --help, -?".
            options_section = re.split(r"\n(?=\S)", page_text.split("\nOPTIONS\n", 1)[1], maxsplit=1)[0]
            for entry in re.findall(r"^ {7}(-.*)$", options_section, re.MULTILINE):
                for option in (words.split()[0] for words in entry.split(", ")):
                    self.assertIn(option, help_options, "%s's man page names %s, --help does not" % (name, option))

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


NOBODY = 65534
# Run inside a mount namespace of its own: the unpacked package is laid over /usr/lib and /usr/bin
# there, so the programs run from /usr as after `apt install`, and nothing outside sees it. The
# user to run as comes first, then the command.
SYSTEM_LAYOUT = """set -e
for folder in lib bin; do
  mount -t overlay overlay -o "lowerdir=$ROTAMARK_ROOT/usr/$folder:/usr/$folder" "/usr/$folder"
done
user="$1"; shift
[ "$user" = 0 ] && exec "$@"
exec setpriv --reuid="$user" --regid="$user" --clear-groups -- "$@"
"""


def files_below(folder):
    """Every file below `folder`, as paths relative to it."""
    found = set()
    for base, _, names in os.walk(folder):
        found.update(os.path.relpath(os.path.join(base, name), folder) for name in names)
    return found


class PackageTest(E2ETestCase):
    """The Debian package that `cpack -G DEB` makes, checked with lintian and unpacked into a
    scratch root that a mount namespace lays over /usr: a system-wide install, used by an ordinary
    user whose home is on a file system mounted noexec, and by root."""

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
        os.chmod(scratch.name, 0o755)  # for the ordinary user to reach the homes
        cls.homes = os.path.join(scratch.name, "homes")
        os.mkdir(cls.homes)
        cls.noexec = cls.mount_noexec_homes()
        if cls.noexec:
            cls.addClassCleanup(subprocess.run, ["umount", cls.homes], check=True)

    @classmethod
    def mount_noexec_homes(cls):
        """Mounts the homes' file system when this user may, and may lay the package over /usr."""
        if os.geteuid() != 0:
            return False
        layout = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c", SYSTEM_LAYOUT, "sh",
                                 "0", "test", "-x", "/usr/lib/rotamark/rotamark"],
                                env=dict(os.environ, ROTAMARK_ROOT=cls.root), capture_output=True)
        if layout.returncode != 0:
            return False
        return subprocess.run(["mount", "-t", "tmpfs", "-o", "noexec,nosuid,nodev,mode=0755", "tmpfs", cls.homes],
                              capture_output=True).returncode == 0

    def make_home(self, user):
        if not self.noexec:
            self.skipTest("laying the package over /usr and mounting a noexec home need root")
        home = tempfile.mkdtemp(dir=self.homes)
        self.addCleanup(shutil.rmtree, home)
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        for folder in (home, runtime):
            os.chown(folder, user, user)
        return home

    def start_installed(self, name, user, home, arguments=(), environment=None):
        """Starts the installed launcher /usr/bin/NAME as `user`, in `home`, with the XDG folders
        at their defaults unless `environment` says otherwise."""
        variables = {"HOME": home, "XDG_RUNTIME_DIR": os.path.join(home, "runtime"), "XDG_CONFIG_HOME": "",
                     "XDG_STATE_HOME": "", "XDG_DATA_HOME": "", "ROTAMARK_ROOT": self.root}
        variables.update(environment or {})
        return self.start(name, cwd=home, executable="/usr/bin/" + name, environment=variables,
                          arguments=arguments,
                          command=("unshare", "--mount", "--propagation", "private", "sh", "-c", SYSTEM_LAYOUT,
                                   "sh", str(user)))

    def run_rotamark_once(self, user, home):
        program = self.start_installed("rotamark", user, home)
        program.window = program.wait_for_window(MAIN_TITLE)
        tool = ToolWindow(program)
        tool.wait_for_canvas(self.shows_first_run_canvas, "the first run's canvas")
        tool.click(300, 200)
        stamped = tool.wait_for_canvas(lambda picture: not self.shows_first_run_canvas(picture),
                                       "a canvas stamped at (300, 200)")
        program.close()
        return stamped

    @staticmethod
    def optimised_build():
        with open(os.path.join(os.environ.get("ROTAMARK_BUILD", ""), "CMakeCache.txt"), encoding="utf-8") as cache:
            types = re.findall(r"^CMAKE_BUILD_TYPE:\w+=(.*)$", cache.read(), re.MULTILINE)
        return bool(types) and types[0] in ("Release", "RelWithDebInfo", "MinSizeRel")

    def test_lintian_finds_nothing_to_report(self):
        # lintian leaves a scratch database in its temporary folder: give it the test's own.
        scratch = tempfile.TemporaryDirectory(prefix="rotamark-e2e-lintian-")
        self.addCleanup(scratch.cleanup)
        result = subprocess.run(["lintian", "--fail-on", "error,warning", "--display-level", ">=info",
                                 self.package], capture_output=True, text=True, timeout=600,
                                env=dict(os.environ, TMPDIR=scratch.name))
        # Errors and warnings, and the hardening that lintian only mentions. Fortified functions come
        # with optimisation, so an unoptimised build (the sanitizer tree) has none to show.
        tags = [line for line in result.stdout.splitlines() if re.match(r"[EW]: |I: \S+ hardening-", line)
                and (self.optimised_build() or "hardening-no-fortify-functions" not in line)]
        self.assertEqual((0, []), (result.returncode, tags), result.stdout + result.stderr)

    def test_the_package_names_its_libraries_and_holds_the_install(self):
        depends = run("dpkg-deb", "-f", self.package, "Depends")
        for library in ("libqt6core6", "libqt6gui6", "libqt6widgets6", "libxkbcommon-x11-0", "libc6"):
            self.assertRegex(depends, r"(^|, )%s( |,|$)" % re.escape(library))
        self.assertIn("fonts-wine", run("dpkg-deb", "-f", self.package, "Recommends"))
        run("dpkg", "--dry-run", "--force-not-root", "--admindir", "/var/lib/dpkg", "-i", self.package)
        for name in PROGRAM_FILES:
            self.assertTrue(os.path.isfile(os.path.join(self.programs, name)), name)
        for size in LOGO_SIZES:
            self.assertTrue(os.path.isfile(os.path.join(self.root, "usr", "share", "icons", "hicolor",
                                                        "%dx%d" % (size, size), "apps", "rotamark.png")))
        self.assertTrue(os.path.isfile(os.path.join(self.root, "usr", "share", "metainfo",
                                                    "org.rotamark.Rotamark.metainfo.xml")))

    def test_the_files_of_each_user_go_to_the_xdg_folders(self):
        installed = files_below(self.root)
        for what, user in (("an ordinary user with a noexec home", NOBODY), ("root", 0)):
            with self.subTest(what):
                home = self.make_home(user)
                stamped = self.run_rotamark_once(user, home)
                self.assertEqual({".config/rotamark/rotamark.ini", ".local/state/rotamark/sprites/session.bmp"},
                                 files_below(home))
                with open(os.path.join(home, ".config", "rotamark", "rotamark.ini"), encoding="utf-8") as file:
                    self.assertIn("FileName=/usr/lib/rotamark/sprites/world.png\n", file.read())
                for path in (".config/rotamark", ".local/state/rotamark/sprites"):
                    self.assertEqual(user, os.stat(os.path.join(home, path)).st_uid, path)
                self.assertEqual(installed, files_below(self.root), "files written to the install")

                program = self.start_installed("rotamark", user, home)
                program.window = program.wait_for_window(MAIN_TITLE)
                self.assertCanvasBecomes(ToolWindow(program), stamped, "the canvas of the last run")
                program.close()

                demo = self.start_installed("spinmark", user, home)
                demo.window = demo.wait_for_window(".")
                wait_until(lambda: CAPTION.match(demo.title()), 30, "a batch time in the caption")
                demo.close()
                self.assertEqual(2, len(files_below(home)), "spinmark writes nothing")

    def test_the_first_start_after_an_upgrade_takes_over_the_old_files(self):
        home = self.make_home(NOBODY)
        old = os.path.join(home, ".local", "share", "rotamark")
        os.makedirs(os.path.join(old, "sprites"))
        for name in PROGRAM_FILES:
            shutil.copy(os.path.join(self.programs, name), os.path.join(old, name))
        with open(os.path.join(old, "rotamark.ini"), "w", encoding="utf-8") as file:
            file.write("[All]\nFileName=%s\nTheta=30\n" % os.path.join(old, "sprites", "world.png"))
        subprocess.run(["chown", "-R", "%d:%d" % (NOBODY, NOBODY), os.path.join(home, ".local")], check=True)

        program = self.start_installed("rotamark", NOBODY, home)
        program.window = program.wait_for_window(MAIN_TITLE)
        tool = ToolWindow(program)
        tool.wait_for_canvas(lambda picture: picture.pixel(2, 2) == BACKGROUND, "the cleared canvas")
        program.close()
        self.assertFalse(os.path.exists(old), "the old program folder is left")
        with open(os.path.join(home, ".config", "rotamark", "rotamark.ini"), encoding="utf-8") as file:
            settings = file.read()
        self.assertIn("FileName=/usr/lib/rotamark/sprites/world.png\n", settings)
        self.assertIn("Theta= 30\n", settings)

    def test_a_folder_that_cannot_be_made_is_reported(self):
        home = self.make_home(NOBODY)
        blocker = os.path.join(home, "state")
        with open(blocker, "w", encoding="utf-8") as file:
            file.write("a file where the folder goes")
        program = self.start_installed("rotamark", NOBODY, home, environment={"XDG_STATE_HOME": blocker})
        box = program.wait_for_window("^Rotamark$")
        program.wait_for_keyboard_focus(box)
        program.send_keys("Return")
        program.window = program.wait_for_window(MAIN_TITLE)
        program.close()
        self.assertIn("rotamark: The folder for the canvas picture cannot be made (%s is not a folder)" % blocker,
                      program.output())


if __name__ == "__main__":
    unittest.main()
