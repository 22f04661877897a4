"""Keeping the work in a real X server: undo and redo from the keyboard, the picture saved
through the save dialog as the screen shows it, and a sprite file dropped as a file manager
drops it."""

import os

from e2e_case import BACKGROUND, BLACK, E2ETestCase
from pictures import Picture, read_bmp, write_png
from xdnd import FileDrag
from xsession import wait_until

RED = 0xFF0000

SAVE_TITLE = "^Save As$"


class KeepWorkTest(E2ETestCase):
    def test_undo_takes_a_click_back_and_redo_does_it_again(self):
        tool = self.start_first_run()
        tool.click(450, 180)  # AutoClear is on: the instructions and the first stamp go
        clicked = tool.wait_for_canvas(lambda picture: picture.count(BLACK) == 0, "the canvas after the click")
        tool.program.send_keys("alt+BackSpace")
        self.assertCanvasBecomes(tool, tool.first_canvas, "the first run's canvas, after the undo")
        tool.program.send_keys("ctrl+y")
        self.assertCanvasBecomes(tool, clicked, "the clicked canvas, after the redo")

    def test_the_saved_picture_is_what_the_window_shows(self):
        tool = self.start_first_run()
        tool.program.send_keys("ctrl+shift+s")
        tool.program.wait_for_keyboard_focus(tool.program.wait_for_window(SAVE_TITLE))
        path = os.path.join(self.folder.path, "kept.bmp")
        tool.program.type_text(path)
        tool.program.send_keys("Return")
        wait_until(lambda: not tool.program.windows(SAVE_TITLE) and os.path.exists(path), 20,
                   "the dialog closed after writing the picture")
        _, saved = read_bmp(path)
        self.assertEqual(tool.canvas_picture(), saved, "the saved picture differs from the canvas on the screen")

    def test_a_file_dropped_on_the_canvas_is_stamped_there_and_kept(self):
        tool = self.start_first_run()
        sprite = os.path.join(self.folder.path, "red.png")
        write_png(Picture(30, 20, [RED] * 600), sprite)
        drag = FileDrag(self.session.display_name, sprite)
        self.addCleanup(drag.close)
        self.assertTrue(drag.drop_on(tool.program.window, *tool.screen_point(420, 170)), "the drop was refused")
        tool.wait_for_canvas(lambda picture: picture.pixel(420, 170) == RED and picture.pixel(200, 125) == BACKGROUND,
                             "the dropped sprite alone, stamped at the drop point")
        tool.program.close()
        self.assertEqual(os.path.realpath(sprite), os.path.realpath(self.settings()["FileName"]))


class MenuClickTest(E2ETestCase):
    def test_a_click_that_closes_a_menu_does_nothing_else(self):
        tool = self.start_first_run()
        client = tool.program.client_rect()
        # where the menu is opened: on the canvas, and in the path box beside the angle label
        openings = [("canvas menu", tool.screen_point(300, 200)), ("path box menu", (client.x + 200, client.y + 70))]
        for name, point in openings:
            with self.subTest(menu=name):
                before = tool.canvas_picture()
                windows = len(tool.program.windows(""))
                tool.program.click(*point, button=3)
                wait_until(lambda: len(tool.program.windows("")) > windows, 10, "the %s" % name)
                tool.click(60, 250)
                wait_until(lambda: len(tool.program.windows("")) == windows, 10, "the %s closed" % name)
                tool.program.send_keys("ctrl+h")  # something that repaints, so a stamp would show
                tool.wait_for_canvas(lambda picture: True, "the canvas after the click")
                self.assertEqual(before, tool.canvas_picture(), "the click that closed the %s stamped" % name)
