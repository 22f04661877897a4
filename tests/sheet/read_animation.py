"""Reads an animation with Pillow, a decoder that is not the program's, for the tests to compare:

    read_animation.py FILE FOLDER

prints what Pillow makes of FILE as one JSON object (format, size, frames, loop, the duration of
each frame in milliseconds) and writes each frame's pixels, as Pillow composes them, to
FOLDER/N.rgba as 8-bit RGBA rows."""
import json
import os
import sys

from PIL import Image


def main(path, folder):
    with Image.open(path) as image:
        frames = getattr(image, "n_frames", 1)
        summary = {
            "format": image.format,
            "size": list(image.size),
            "frames": frames,
            "loop": image.info.get("loop"),
            "durations": [],
        }
        for k in range(frames):
            image.seek(k)
            pixels = image.convert("RGBA").tobytes()  # loads the frame, which sets its duration
            summary["durations"].append(image.info.get("duration"))
            with open(os.path.join(folder, "%d.rgba" % k), "wb") as out:
                out.write(pixels)
    json.dump(summary, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
