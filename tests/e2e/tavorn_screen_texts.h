// Texts of tavorn's screens that the end-to-end tests wait for: the key bar of a catalog panel,
// shown once the first screen is up.
#pragma once

inline constexpr const char* key_bar_base =
    "1Help   2       3InpItm 4EdtItm 5Copy   6RenMov 7MkPart 8Delete 9PullDn 10Quit  ";
