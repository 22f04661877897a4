// Control ids: finding a window's control by id.
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include "platform/controls.h"

namespace {

// The nested label sits inside the panel, so finding 517 from the window takes a search below its
// direct children.
TEST(Controls, GetDlgItemFindsControlsByIdAtAnyDepth) {
  QWidget window;
  auto* label = new QLabel(&window);
  auto* panel = new QWidget(&window);
  auto* nested = new QLabel(panel);
  new QLabel(&window);  // carries no id
  SetDlgCtrlID(label, 515);
  SetDlgCtrlID(nested, 517);
  // Here -1 is an ordinary id that a lookup must find, so it cannot double as a mark for "no id".
  SetDlgCtrlID(panel, -1);

  EXPECT_EQ(GetDlgItem(&window, 515), label);
  EXPECT_EQ(GetDlgItem(&window, 517), nested);
  EXPECT_EQ(GetDlgItem(&window, -1), panel);
  EXPECT_EQ(GetDlgItem(panel, 517), nested);
  EXPECT_EQ(GetDlgItem(panel, 515), nullptr) << "only the window's own children";
  // GetDlgCtrlID gives 0 for a widget without an id, so a search comparing only that result would
  // wrongly return the unnumbered label.
  EXPECT_EQ(GetDlgItem(&window, 0), nullptr) << "a control without an id is not control 0";
  EXPECT_EQ(GetDlgItem(&window, 999), nullptr);
  EXPECT_EQ(GetDlgItem(nullptr, 515), nullptr);

  EXPECT_EQ(GetDlgCtrlID(nested), 517);
  EXPECT_EQ(GetDlgCtrlID(&window), 0);
  EXPECT_EQ(GetDlgCtrlID(nullptr), 0);
  // Has no result to check; the test only needs this call to return without crashing.
  SetDlgCtrlID(nullptr, 5);
  // A second id replaces the first, so 515 must stop finding the label.
  SetDlgCtrlID(label, 516);
  EXPECT_EQ(GetDlgItem(&window, 516), label);
  EXPECT_EQ(GetDlgItem(&window, 515), nullptr);
}

}  // namespace
