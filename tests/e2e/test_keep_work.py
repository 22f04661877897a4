"""Keeping the work in a real X server: undo and redo from the keyboard, and the picture saved
through the save dialog as the screen shows it."""

import os

from e2e_case import BLACK, E2ETestCase
from pictures import read_bmp
from xsession import wait_until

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
        tool.program.wait_for_window(SAVE_TITLE)
        path = os.path.join(self.folder.path, "kept.bmp")
        tool.program.type_text(path)
        tool.program.send_keys("Return")
        wait_until(lambda: not tool.program.windows(SAVE_TITLE) and os.path.exists(path), 20,
                   "the dialog closed after writing the picture")
        _, saved = read_bmp(path)
        self.assertEqual(tool.canvas_picture(), saved, "the saved picture differs from the canvas on the screen")
