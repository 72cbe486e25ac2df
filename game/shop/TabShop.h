#pragma once

/// The shop's tabs; NONE means no tab has been chosen yet.
enum class TabShop : int { Common = 0, Rare = 1, Epic = 2, NONE = 3 };
