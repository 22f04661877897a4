"""spinmark in a real X server: its window, its moving sprite and the timing in its caption."""

import re
import unittest

from e2e_case import E2ETestCase
from xlib import Rect
from xsession import wait_until

CAPTION = re.compile(r"^\d+\.\d{3} seconds$")


class SpinmarkTest(E2ETestCase):
    def start_spinmark(self):
        program = self.start("spinmark")
        program.window = program.wait_for_window(".")
        return program

    def test_the_caption_reports_each_batch_and_the_sprite_moves(self):
        program = self.start_spinmark()
        client = wait_until(lambda: program.client_rect(), 10, "the window's client area")
        self.assertEqual((200, 200), (client.width, client.height))
        outer = program.outer_rect()
        self.assertEqual((300, 300), (outer.x, outer.y), "the frame's corner is not at (300, 300)")

        captions = set()

        def second_caption():
            caption = program.title()
            if caption != "Spinmark":
                self.assertRegex(caption, CAPTION)
                captions.add(caption)
            return len(captions) >= 2
        wait_until(second_caption, 30, "two different batch times in the caption")

        display = self.session.display
        first = display.picture(client)
        self.assertGreater(len(set(first.pixels)), 10, "no sprite on the canvas")
        wait_until(lambda: display.picture(client) != first, 10, "the sprite to move")
        self.save_screenshot(display.picture(program.outer_rect()), "spinmark.png")
        self.assertEqual(Rect(client.x, client.y, 200, 200), program.client_rect())
        program.close()


if __name__ == "__main__":
    unittest.main()
