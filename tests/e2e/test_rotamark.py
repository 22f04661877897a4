"""rotamark in a real X server, driven with the mouse and the keyboard as a user drives it."""

import os
import shutil
import unittest

from e2e_case import BACKGROUND, BLACK, CANVAS_TOP, FIRST_TARGET, E2ETestCase
from pictures import read_bmp
from programs import START_TIMEOUT
from xlib import Rect
from xsession import wait_until

RED = 0xFF0000  # the outline colour as 0xRRGGBB on the screen
BOX_TITLE = "^Set Background Color$"
INSTRUCTIONS = (10, 10, 300, 75)  # canvas area of the four instruction lines
BELOW_INSTRUCTIONS = 90  # the first canvas row below them


def number_text(value):
    """The settings file's form of an integer: a blank before zero and positive values."""
    return ("-" if value < 0 else " ") + str(abs(value))


def non_background(picture):
    return picture.width * picture.height - picture.count(BACKGROUND)


def all_background(picture):
    return non_background(picture) == 0


class FirstRunTest(E2ETestCase):
    def expected_first_run_settings(self):
        left, top, right, bottom = self.sprite.stamp_rect(*FIRST_TARGET)
        lines = ["[All]", "Left= 200", "Top= 200", "Width= 630", "Height= 400",
                 "FileName=" + os.path.join(os.path.realpath(self.folder.path), "sprites", "world.png"),
                 "SpriteLeft=" + number_text(left), "SpriteTop=" + number_text(top),
                 "SpriteRight=" + number_text(right), "SpriteBottom=" + number_text(bottom),
                 "Theta= 0", "XTarget= 200", "YTarget= 125", "Centered= 1", "AutoClear= 1",
                 "TColor= 0", "BGColor= 15128749", "ShowOutlines= 0", "Zoom= 100"]
        return "\n".join(lines) + "\n"

    def test_first_run_saves_the_canvas_and_a_restart_restores_it(self):
        tool = self.start_first_run()
        self.assertEqual(Rect(200, 200, 630, 400), tool.program.outer_rect())
        client = tool.program.client_rect()
        canvas = tool.first_canvas

        # Light blue everywhere but the instruction lines at the top and the sprite at (200, 125).
        left, top, right, bottom = self.sprite.stamp_rect(*FIRST_TARGET)
        below_text = canvas.crop(0, BELOW_INSTRUCTIONS, canvas.width, canvas.height - BELOW_INSTRUCTIONS)
        square_below_text = canvas.crop(left, BELOW_INSTRUCTIONS, right - left + 1, bottom - BELOW_INSTRUCTIONS + 1)
        self.assertEqual(non_background(square_below_text), non_background(below_text),
                         "pixels off the sprite that are not the background colour")
        patch = self.sprite.image_patch(canvas, *FIRST_TARGET)
        self.assertLess(patch.count(BACKGROUND), patch.width * patch.height // 2, "the sprite is not at (200, 125)")
        self.assertGreater(canvas.crop(*INSTRUCTIONS).count(BLACK), 50, "no black instruction text")

        tool.program.close()
        self.assertEqual(self.expected_first_run_settings(), self.folder.read_settings())
        header, saved = read_bmp(self.folder.file("sprites", "session.bmp"))
        self.assertEqual((client.width, client.height), (saved.width, saved.height),
                         "the session picture is not the canvas size")
        self.assertEqual((54, 40, 1, 54 + header.stride * saved.height),
                         (header.pixel_offset, header.info_size, header.planes, header.file_size))
        self.assertEqual(canvas, saved.crop(0, 0, saved.width, saved.height - CANVAS_TOP),
                         "the session picture differs from the canvas on the screen")

        restarted = self.start_rotamark()
        self.assertCanvasBecomes(restarted, canvas, "the restored canvas")
        self.assertEqual(Rect(200, 200, 630, 400), restarted.program.outer_rect())
        restarted.program.close()
        self.assertEqual(self.expected_first_run_settings(), self.folder.read_settings())

    def test_deleted_settings_make_the_next_start_a_first_run(self):
        tool = self.start_first_run()
        tool.wheel(300, 200, 2)
        tool.wait_for_canvas(lambda picture: picture.count(BLACK) == 0, "the turned sprite on a cleared canvas")
        tool.program.close()
        os.remove(self.folder.file("rotamark.ini"))

        again = self.start_first_run()
        again.program.close()
        self.assertEqual(self.expected_first_run_settings(), self.folder.read_settings())


class ReplacedProgramTest(E2ETestCase):
    def test_a_program_file_replaced_while_it_runs_keeps_its_settings_and_picture(self):
        tool = self.start_first_run()
        executable = self.folder.file("rotamark")
        shutil.copy2(executable, executable + ".new")
        os.replace(executable + ".new", executable)  # as a rebuild or an update does
        tool.program.close()
        self.assertFalse(os.path.exists(self.folder.file(".ini")), "settings saved without the program's name")
        self.assertEqual(" 100", self.settings()["Zoom"])
        restarted = self.start_rotamark()
        self.assertCanvasBecomes(restarted, tool.first_canvas, "the session picture restored")
        restarted.program.close()


class PlacementTest(E2ETestCase):
    def test_the_window_opens_at_the_saved_outer_rectangle_and_keeps_it(self):
        with open(self.folder.file("rotamark.ini"), "w", encoding="utf-8") as file:
            file.write("[All]\nLeft= 120\nTop= 90\nWidth= 700\nHeight= 480\n")
        tool = self.start_rotamark()
        wanted = Rect(120, 90, 700, 480)
        wait_until(lambda: tool.program.outer_rect() == wanted, 10, "the window at %r" % wanted)
        client = tool.program.client_rect()
        if self.session.window_manager:
            left, right, top, bottom = self.session.display.cardinals(tool.program.window, "_NET_FRAME_EXTENTS")
            self.assertGreater(top, 0, "the window manager drew no title bar")
            self.assertEqual(Rect(120 + left, 90 + top, 700 - left - right, 480 - top - bottom), client)
        else:
            self.assertEqual(wanted, client)
        tool.program.close()
        saved = self.settings()
        self.assertEqual([" 120", " 90", " 700", " 480"], [saved[key] for key in ("Left", "Top", "Width", "Height")])
        _, picture = read_bmp(self.folder.file("sprites", "session.bmp"))
        self.assertEqual((client.width, client.height), (picture.width, picture.height))

    def test_a_window_moved_by_its_title_bar_saves_the_new_outer_rectangle(self):
        if not self.session.window_manager:
            self.skipTest("only a window manager's frame has a title bar to drag")
        tool = self.start_first_run()
        outer = tool.program.outer_rect()
        grip = (outer.x + 150, outer.y + 8)
        moves = []
        for step in range(1, 9):
            moves += ["mousemove", grip[0] + 10 * step, grip[1] + 5 * step, "sleep", "0.02"]
        self.session.xdotool("mousemove", *grip, "mousedown", 1, *moves, "mouseup", 1)
        moved = Rect(outer.x + 80, outer.y + 40, outer.width, outer.height)
        wait_until(lambda: tool.program.outer_rect() == moved, 10, "the window moved to %r" % moved)
        tool.program.close()
        saved = self.settings()
        self.assertEqual([number_text(value) for value in moved.astuple()],
                         [saved[key] for key in ("Left", "Top", "Width", "Height")])


class MouseTest(E2ETestCase):
    def test_a_click_stamps_and_a_ctrl_drag_moves_the_latest_sprite(self):
        tool = self.start_first_run()
        reference = self.sprite.image_patch(tool.first_canvas, *FIRST_TARGET)

        tool.click(420, 180)
        moved_by_click = tool.wait_for_canvas(
            lambda picture: self.sprite.image_patch(picture, 420, 180) == reference, "the sprite at (420, 180)")
        self.assertTrue(all_background(self.sprite.image_patch(moved_by_click, *FIRST_TARGET)),
                        "AutoClear left the first sprite in place")

        tool.ctrl_drag((420, 180), (300, 220))
        dragged = tool.wait_for_canvas(
            lambda picture: self.sprite.image_patch(picture, 300, 220) == reference, "the sprite dragged to (300, 220)")
        self.assertTrue(all_background(self.sprite.image_patch(dragged, 420, 180)), "the drag left a copy behind")

        tool.program.close()
        saved = self.settings()
        left, top, right, bottom = self.sprite.stamp_rect(300, 220)
        self.assertEqual([" 300", " 220"] + [number_text(value) for value in (left, top, right, bottom)],
                         [saved[key] for key in ("XTarget", "YTarget", "SpriteLeft", "SpriteTop",
                                                 "SpriteRight", "SpriteBottom")])

    def test_stamps_with_autoclear_off_leave_a_trail(self):
        tool = self.start_first_run()
        tool.program.send_keys("ctrl+a")
        points = [(90, 150), (260, 170), (430, 130), (560, 180)]
        for number, point in enumerate(points):
            tool.click(*point)
            tool.wheel(*point, 3 if number % 2 == 0 else -2)
        trail = tool.wait_for_canvas(
            lambda picture: all(not all_background(self.sprite.image_patch(picture, *point)) for point in points),
            "a sprite at each clicked point")
        self.assertGreater(trail.crop(*INSTRUCTIONS).count(BLACK), 50, "the instruction lines were cleared")
        self.save_screenshot(tool.window_picture(), "rotamark.png")
        tool.program.close()
        saved = self.settings()
        self.assertEqual({"AutoClear": " 0", "Theta": " 10"}, {key: saved[key] for key in ("AutoClear", "Theta")})


class RepaintTest(E2ETestCase):
    def test_a_closed_dialog_uncovers_the_canvas_as_it_now_is(self):
        missing = self.folder.file("sprites", "missing.png")
        with open(self.folder.file("rotamark.ini"), "w", encoding="utf-8") as file:
            file.write("[All]\nFileName=%s\nAutoClear= 1\n" % missing)
        tool = self.start_rotamark()
        tool.wait_for_canvas(lambda picture: picture.crop(*INSTRUCTIONS).count(BLACK) > 50, "the instruction lines")
        # AutoClear clears the canvas's picture; the missing sprite then draws nothing, and the screen
        # keeps the lines until something repaints the canvas.
        tool.click(300, 200)
        tool.program.send_keys("ctrl+o")
        dialog = wait_until(lambda: [w for w in tool.program.windows(".") if w != tool.program.window], START_TIMEOUT,
                            "the open dialog")[0]
        tool.program.wait_for_keyboard_focus(dialog)
        tool.program.send_keys("Escape")
        wait_until(lambda: dialog not in tool.program.windows("."), 10, "the open dialog to close")
        tool.wait_for_canvas(all_background, "the cleared canvas, uncovered")
        tool.program.close()
        _, saved = read_bmp(self.folder.file("sprites", "session.bmp"))
        self.assertEqual(0, saved.count(BLACK), "the session picture holds the cleared canvas")


class DialogTest(E2ETestCase):
    def test_the_dialogs_open_at_their_places_and_leave_no_state_behind(self):
        tool = self.start_first_run()
        outer = tool.program.outer_rect()
        for key, offset in (("ctrl+o", 100), ("ctrl+t", 200)):
            tool.program.send_keys(key)
            dialog = wait_until(lambda: [w for w in tool.program.windows(".") if w != tool.program.window], START_TIMEOUT,
                                "the dialog that %s opens" % key)[0]
            wanted = (outer.x + offset, outer.y + offset)
            try:
                wait_until(lambda: self.session.display.outer_rect(dialog).astuple()[:2] == wanted, START_TIMEOUT,
                           "the dialog's frame at %r" % (wanted,))
            except AssertionError:
                self.fail("the dialog of %s has its frame at %r, not %r"
                          % (key, self.session.display.outer_rect(dialog), wanted))
            tool.program.wait_for_keyboard_focus(dialog)
            tool.program.send_keys("Escape")
            wait_until(lambda: dialog not in tool.program.windows("."), 10, "the dialog to close")
        tool.program.close()
        config = self.session.environment()["XDG_CONFIG_HOME"]
        written = [os.path.join(folder, name) for folder, _, names in os.walk(config) for name in names]
        self.assertEqual([], written, "files written outside the program's own")


class WheelTest(E2ETestCase):
    def test_three_notches_up_turn_the_sprite_fifteen_degrees(self):
        tool = self.start_first_run()
        unturned = tool.first_canvas
        tool.wheel(500, 200, 3)
        turned = tool.wait_for_canvas(lambda picture: picture.count(BLACK) == 0, "the canvas cleared by the wheel")
        left, top, right, bottom = self.sprite.stamp_rect(*FIRST_TARGET)
        square = Rect(left, top, right - left + 1, bottom - top + 1)
        self.assertNotEqual(unturned.crop(*square.astuple()), turned.crop(*square.astuple()), "the sprite did not turn")
        self.assertFalse(all_background(self.sprite.image_patch(turned, *FIRST_TARGET)), "the sprite vanished")
        tool.program.close()
        self.assertEqual(" 15", self.settings()["Theta"])

    def test_notches_down_turn_the_other_way(self):
        tool = self.start_first_run()
        tool.wheel(500, 200, -2)
        tool.wait_for_canvas(lambda picture: picture.count(BLACK) == 0, "the canvas cleared by the wheel")
        tool.program.close()
        self.assertEqual("-10", self.settings()["Theta"])


class KeyboardTest(E2ETestCase):
    def test_accelerators_act_before_the_file_name_box(self):
        tool = self.start_first_run()
        program = tool.program
        program.send_keys("Escape", "Return")
        program.send_keys("ctrl+n")
        tool.wait_for_canvas(all_background, "the canvas cleared by Ctrl+N")

        program.send_keys("ctrl+a")  # AutoClear off
        tool.wheel(500, 200, 2)
        tool.wait_for_canvas(lambda picture: not all_background(picture), "the turned sprite")

        # Typed text lands in the box; Ctrl+A (twice: on, then off again) and Ctrl+Z do not
        # select or undo it there.
        program.type_text("x")
        program.send_keys("ctrl+a", "ctrl+a", "ctrl+z")
        program.type_text("y")
        tool.click(330, 160)  # takes the box's text as the sprite path
        program.close()
        saved = self.settings()
        typed_path = os.path.join(os.path.realpath(self.folder.path), "sprites", "world.pngxy")
        self.assertEqual({"AutoClear": " 0", "Theta": " 0", "FileName": typed_path, "XTarget": " 330"},
                         {key: saved[key] for key in ("AutoClear", "Theta", "FileName", "XTarget")})


    def test_ctrl_h_prints_the_instructions_over_the_picture(self):
        tool = self.start_first_run()
        tool.wheel(500, 200, 1)
        turned = tool.wait_for_canvas(lambda picture: picture.count(BLACK) == 0, "the canvas cleared by the wheel")
        tool.program.send_keys("ctrl+h")
        helped = tool.wait_for_canvas(lambda picture: picture.crop(*INSTRUCTIONS).count(BLACK) > 50,
                                      "the instruction lines")
        square = self.sprite.image_rect(*FIRST_TARGET)
        self.assertEqual(turned.crop(*square), helped.crop(*square), "Ctrl+H changed the sprite")


class ConfirmationTest(E2ETestCase):
    def open_confirmation_box(self, program):
        program.send_keys("ctrl+s")
        box = program.wait_for_window(BOX_TITLE)
        self.assertNotEqual(program.window, box)
        return box

    def answer(self, program, box, key):
        """Brings the box to the front, as a click on its taskbar entry or on the box does, and
        presses key."""
        if self.session.window_manager:
            self.session.xdotool("windowactivate", box)
            wait_until(lambda: self.session.xdotool("getactivewindow").strip() == str(box), 10,
                       "the confirmation box to become active")
        else:
            # Without a window manager nothing restacks on a click: raise the box first.
            self.session.xdotool("windowraise", box)
            rect = self.session.display.client_rect(box)
            program.click(rect.x + 10, rect.y + 10)
            program.wait_for_keyboard_focus(box)
        program.send_keys(key)
        wait_until(lambda: not program.windows(BOX_TITLE), 10, "the confirmation box to close")

    def test_escape_cancels_while_the_main_window_keeps_taking_clicks(self):
        tool = self.start_first_run()
        reference = self.sprite.image_patch(tool.first_canvas, *FIRST_TARGET)
        box = self.open_confirmation_box(tool.program)
        point = self.point_beside(tool, box)
        tool.click(*point)
        tool.wait_for_canvas(lambda picture: self.sprite.image_patch(picture, *point) == reference,
                             "a stamp at %r while the confirmation box is up" % (point,))
        self.answer(tool.program, box, "Escape")
        tool.program.close()
        saved = self.settings()
        self.assertEqual({"ShowOutlines": " 0", "XTarget": number_text(point[0]), "YTarget": number_text(point[1])},
                         {key: saved[key] for key in ("ShowOutlines", "XTarget", "YTarget")})

    def point_beside(self, tool, box):
        """A canvas point whose stamp the confirmation box does not cover."""
        covered = self.session.display.outer_rect(box)
        visible = tool.canvas_rect()
        for point in ((90, 250), (560, 250), (90, 60), (560, 60)):
            left, top, width, height = self.sprite.image_rect(*point)
            x, y = tool.screen_point(left, top)
            apart = (x + width <= covered.x or covered.x + covered.width <= x
                     or y + height <= covered.y or covered.y + covered.height <= y)
            inside = top >= 0 and top + height <= visible.height
            if apart and inside:
                return point
        self.fail("the confirmation box at %r covers every test point" % covered)

    def test_enter_confirms_and_outlines_the_sprite(self):
        tool = self.start_first_run()
        box = self.open_confirmation_box(tool.program)
        self.answer(tool.program, box, "Return")
        outlined = tool.wait_for_canvas(lambda picture: picture.count(RED) > 0, "red outlines")
        self.assertEqual(0, outlined.count(BLACK), "the canvas was not cleared before the outlined stamp")
        tool.program.close()
        self.assertEqual(" 1", self.settings()["ShowOutlines"])


if __name__ == "__main__":
    unittest.main()
