// A modifier held with a mouse button, pressed anywhere on the desktop.
//
// Key and button both come from the X server (xdotool), as a person's do:
// under Wine a click moves the X focus and Wine then takes the modifier
// state from X again, so a Ctrl pressed only through SendInput would be
// dropped at the click.
#include <gtest/gtest.h>

#include <string>

#include "driver.h"

namespace {

// Swaps the mouse buttons for the programs started while it lives. Each Wine
// process reads the setting once, so it is set before the program starts.
class ButtonSwap {
 public:
  explicit ButtonSwap(bool swapped) { SystemParametersInfoW(SPI_SETMOUSEBUTTONSWAP, swapped, nullptr, 0); }
  ~ButtonSwap() { SystemParametersInfoW(SPI_SETMOUSEBUTTONSWAP, FALSE, nullptr, 0); }
  ButtonSwap(const ButtonSwap&) = delete;
  ButtonSwap& operator=(const ButtonSwap&) = delete;
};

class MouseE2E : public ::testing::Test {
 protected:
  // Nothing stays held for the next case, whatever failed.
  void TearDown() override {
    HostInput("mouseup 1 mouseup 2 mouseup 3 keyup ctrl");
    WaitFor(CtrlAndButtonsReleased, 3000);
  }
};

struct HeldClick {
  const char* name;
  bool swapped;
  int xButton;  // X button: 1 the physical left one, 2 the middle one, 3 the physical right one
  const char* expected;
};

// GetAsyncKeyState reports the physical buttons; with the buttons swapped the
// physical left one is the one that makes right clicks, and is shown as such.
const HeldClick kHeldClicks[] = {
    {"left", false, 1, "[CTRL] + [Left Click]"},
    {"right", false, 3, "[CTRL] + [Right Click]"},
    {"left swapped", true, 1, "[CTRL] + [Right Click]"},
    {"right swapped", true, 3, "[CTRL] + [Left Click]"},
    {"middle", false, 2, "[CTRL] + [Middle Button Click]"},
};

// The click lands on the empty desktop, away from the overlay and from every
// window: the overlay sees a button pressed anywhere, and the modifier stays
// with it although the click moves the focus.
TEST_F(MouseE2E, ModifierHeldWithAButtonOnTheEmptyDesktop) {
  for (const HeldClick& c : kHeldClicks) {
    SCOPED_TRACE(c.name);
    ButtonSwap swap(c.swapped);
    ProgramRun run("ctrl-click");
    WriteFileText(run.Path("settings.ini"), "[Settings]\r\nDisplayDuration=600000\r\nFadeout=OFF\r\n");
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(WaitFor([&] { return run.Visible(); }, 3000)) << run.Describe();
    const std::string button = std::to_string(c.xButton);
    HostInput("mousemove 400 250 sleep 0.1 mousemove 420 260 keydown ctrl mousedown " + button);
    EXPECT_TRUE(WaitFor([&] { return run.LabelText() == c.expected; }, 3000)) << run.Describe();
    HostInput("mouseup " + button + " keyup ctrl");
    ASSERT_TRUE(WaitFor(CtrlAndButtonsReleased, 3000));
    // Released, the button is no longer part of what a next shortcut shows.
    KeysDown({VK_LCONTROL, VK_F8});
    EXPECT_TRUE(WaitFor([&] { return run.LabelText() == "[CTRL] + [F8]"; }, 3000)) << run.Describe();
    KeysUp({VK_F8, VK_LCONTROL});
  }
}

}  // namespace
