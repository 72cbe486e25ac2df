#pragma once

#include <glm/glm.hpp>

/// What a character's controller asks of its body: the joystick fills the player's (the bot's
/// presses go through the joystick too), a rival's decisions fill its own. The body moves by
/// nothing else.
struct MoveIntent {
    /// A controller steers the body; a body nobody steers (the joystick hidden) is left as it is.
    bool steered = false;
    /// Where to run on the ground, world x and z; zero stands still. The player's body runs at this
    /// length times its full speed (a half deflection runs at half speed), a rival flat out.
    glm::vec2 direction{0.0f};
};
