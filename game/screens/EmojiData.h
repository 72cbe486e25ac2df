#pragma once

#include "engine/render/Texture.h"

/// The two pictures of messages: good news and errors.
struct EmojiData {
    tf::TextureRef happy;
    tf::TextureRef sad;
};
