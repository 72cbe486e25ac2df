#include "engine/platform/SdlVibration.h"

#include "engine/platform/Platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

/// A game pad that exists only in SDL: it records the rumble SDL asks of it (low, high strength).
struct VirtualPad {
    std::vector<std::pair<Uint16, Uint16>> rumbles;
    int index = -1;

    static int SDLCALL Rumble(void* self, Uint16 low, Uint16 high) {
        static_cast<VirtualPad*>(self)->rumbles.emplace_back(low, high);
        return 0;
    }
    void Attach(bool canRumble) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 15;
        desc.name = "Test pad";
        desc.userdata = this;
        if (canRumble) desc.Rumble = &VirtualPad::Rumble;
        index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
    }
    void Detach() {
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        index = -1;
    }
    ~VirtualPad() { Detach(); }
};

}  // namespace

TEST(SdlVibration, RumblesTheFirstPadThatCanAndStopsIt) {
    tf::SdlVibration vibration;
    ASSERT_TRUE(vibration.started());
    EXPECT_FALSE(vibration.Vibrate(40)) << "no device: nothing to shake, nothing breaks";

    VirtualPad still;  // a pad without rumble is passed over
    still.Attach(false);
    EXPECT_FALSE(vibration.Vibrate(40));

    VirtualPad pad;
    pad.Attach(true);
    EXPECT_TRUE(vibration.Vibrate(70));
    ASSERT_EQ(pad.rumbles.size(), 1u);
    EXPECT_GT(pad.rumbles[0].first, 0);
    EXPECT_GT(pad.rumbles[0].second, 0);
    EXPECT_TRUE(vibration.Vibrate(0));
    ASSERT_EQ(pad.rumbles.size(), 2u);
    EXPECT_EQ(pad.rumbles[1], std::make_pair(Uint16(0), Uint16(0))) << "0 stops the rumble";

    // The pad is unplugged: the next vibration finds none, and a pad plugged in later is found.
    pad.Detach();
    SDL_PumpEvents();
    EXPECT_FALSE(vibration.Vibrate(40));
    VirtualPad later;
    later.Attach(true);
    EXPECT_TRUE(vibration.Vibrate(40));
    EXPECT_EQ(later.rumbles.size(), 1u);
}

TEST(SdlVibration, IsTheDesktopsVibration) {
    const std::function<void(std::int64_t)> vibrate = tf::platform::Vibration();
    ASSERT_TRUE(vibrate) << "the desktop has a vibration backend";
    vibrate(40);  // no pad yet: nothing happens
    VirtualPad pad;
    pad.Attach(true);
    vibrate(40);
    vibrate(0);
    ASSERT_EQ(pad.rumbles.size(), 2u);
    EXPECT_GT(pad.rumbles[0].first, 0);
    EXPECT_EQ(pad.rumbles[1].first, 0);
}
