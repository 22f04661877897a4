/*
 * Turns a hardware key code into a letter or digit by searching keymaps, whatever layout is
 * active. LatinVirtualKey takes the X server's keymap, or the default one if there is none, and
 * scans the key's layouts in order; if that gives nothing, it scans a US keymap. Context and
 * keymaps are built anew for each call, so a changed layout counts from the next call on.
 */
#include "platform/latin_key.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <QGuiApplication>
#include <memory>

namespace {

using Context = std::unique_ptr<xkb_context, decltype(&xkb_context_unref)>;
using Keymap = std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>;

// The keymap the X server uses now; null on other platforms or when the server lacks XKB.
Keymap ServerKeymap(xkb_context* context) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return {nullptr, &xkb_keymap_unref};
  xcb_connection_t* connection = x11->connection();
  // The extension must be set up on this connection before the keyboard device can be asked for.
  if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
    return {nullptr, &xkb_keymap_unref};
  }
  const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
  if (device < 0) return {nullptr, &xkb_keymap_unref};
  return {xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS), &xkb_keymap_unref};
}

// A keymap compiled from layout names; null names mean the system's default layout.
Keymap NamedKeymap(xkb_context* context, const char* layout) {
  xkb_rule_names names{};
  names.layout = layout;
  return {xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS), &xkb_keymap_unref};
}

// Both letter cases give the capital: XKB_KEY_q becomes 'A' + 16, which is 'Q'. 0 is free to mean
// "no match", since the codes start at '0' (48).
std::uint16_t VirtualKeyOfSymbol(xkb_keysym_t symbol) {
  if (symbol >= XKB_KEY_a && symbol <= XKB_KEY_z) return static_cast<std::uint16_t>('A' + (symbol - XKB_KEY_a));
  if (symbol >= XKB_KEY_A && symbol <= XKB_KEY_Z) return static_cast<std::uint16_t>('A' + (symbol - XKB_KEY_A));
  if (symbol >= XKB_KEY_0 && symbol <= XKB_KEY_9) return static_cast<std::uint16_t>('0' + (symbol - XKB_KEY_0));
  return 0;
}

// The key's unshifted symbol in the first layout where it is a Latin letter or digit.
std::uint16_t FirstLatinVirtualKey(xkb_keymap* keymap, xkb_keycode_t keyCode) {
  if (!keymap) return 0;
  // A key code the keymap does not know has 0 layouts, so the loop is skipped and the result is 0.
  const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, keyCode);
  for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
    const xkb_keysym_t* symbols = nullptr;
    // Level 0 is the key without Shift. On a French layout the "1" key gives an ampersand there,
    // so the search moves on and the US keymap finally yields '1'.
    if (xkb_keymap_key_get_syms_by_level(keymap, keyCode, layout, 0, &symbols) != 1) continue;
    if (const std::uint16_t code = VirtualKeyOfSymbol(symbols[0])) return code;
  }
  return 0;
}

}  // namespace

std::uint16_t LatinVirtualKey(std::uint32_t keyCode) {
  const Context context(xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref);
  if (!context) return 0;
  Keymap keymap = ServerKeymap(context.get());
  if (!keymap) keymap = NamedKeymap(context.get(), nullptr);
  if (const std::uint16_t code = FirstLatinVirtualKey(keymap.get(), keyCode)) return code;
  // The temporary keymap lives until the whole expression is done, so the raw pointer stays valid
  // during the search.
  return FirstLatinVirtualKey(NamedKeymap(context.get(), "us").get(), keyCode);
}
