# Loads a rotation sheet's SpriteFrames resource as a Godot 3 game does and checks it against the
# sheet's JSON description: one looping animation "default" of all frames in order, each frame an
# AtlasTexture of the sheet with the frame's rectangle as its region (or the frame's own image file
# for an export of frames alone), holding the pixels of the reference frame image.
# Environment: SPRITE_FRAMES (res:// path of the .tres), DESCRIPTION (the JSON file),
# REFERENCES (the reference frame images, one path a line). Prints each fault; exits with 1 on any.
extends SceneTree

var faults = []


func _init():
	check(OS.get_environment("SPRITE_FRAMES"), OS.get_environment("DESCRIPTION"),
			OS.get_environment("REFERENCES").split("\n", false))
	for fault in faults:
		printerr("FAULT: ", fault)
	quit(0 if faults.empty() else 1)


func fault(text):
	faults.append(text)


func read_json(path):
	var file = File.new()
	if file.open(path, File.READ) != OK:
		fault("cannot read " + path)
		return null
	var parsed = JSON.parse(file.get_as_text())
	file.close()
	if parsed.error != OK:
		fault(path + " is not JSON: " + parsed.error_string)
		return null
	return parsed.result


func rgba_image(path):
	var image = Image.new()
	if image.load(path) != OK:
		fault("cannot decode " + path)
		return null
	image.convert(Image.FORMAT_RGBA8)
	return image


func check(resource_path, description_path, references):
	var description = read_json(description_path)
	var frames = load(resource_path)
	if description == null:
		return
	if not frames is SpriteFrames:
		fault(resource_path + " does not load as SpriteFrames")
		return
	if not frames.has_animation("default"):
		fault("there is no animation \"default\"")
		return
	if not frames.get_animation_loop("default"):
		fault("the animation \"default\" does not loop")
	var count = frames.get_frame_count("default")
	if count != description.frames.size() or count != references.size():
		fault("the animation has %d frames, the description %d, the reference %d"
				% [count, description.frames.size(), references.size()])
		return
	var folder = resource_path.get_base_dir()
	# A frames-only export names no image.
	var image = description.meta.get("image", "")
	var sheet = null
	if image != "":
		sheet = rgba_image(ProjectSettings.globalize_path(folder.plus_file(image)))
	for k in range(count):
		var texture = frames.get_frame("default", k)
		var frame = description.frames[k]
		var picture = null
		if sheet != null:
			picture = atlas_picture(k, texture, frame, sheet, folder.plus_file(image))
		else:
			picture = file_picture(k, texture, folder.plus_file(frame.filename))
		var reference = rgba_image(references[k])
		if picture != null and reference != null and picture.get_data() != reference.get_data():
			fault("frame %d does not hold the pixels of %s" % [k, references[k]])


# The pixels of frame k as an AtlasTexture of the sheet; null after a fault.
func atlas_picture(k, texture, frame, sheet, sheet_path):
	if not texture is AtlasTexture:
		fault("frame %d is not an AtlasTexture" % k)
		return null
	if texture.atlas == null or texture.atlas.resource_path != sheet_path:
		fault("frame %d is not a part of %s" % [k, sheet_path])
		return null
	var rectangle = frame.frame
	var region = Rect2(rectangle.x, rectangle.y, rectangle.w, rectangle.h)
	if texture.region != region:
		fault("frame %d has the region %s, the description %s" % [k, texture.region, region])
		return null
	return sheet.get_rect(region)


# The pixels of frame k as the texture of its own image file; null after a fault.
func file_picture(k, texture, frame_path):
	if texture == null or texture.resource_path != frame_path:
		fault("frame %d is not the texture of %s" % [k, frame_path])
		return null
	return rgba_image(ProjectSettings.globalize_path(frame_path))
