// `WebSoundsJson`: the sounds the page may be asked to play, so it can fetch and decode them
// before the first one starts: every clip of the sound player's lists and the buttons' click
// ({"name", "file", "length"}; a file lies under sounds/ and comes as .ogg and .m4a), and the
// music loop with its volume (null when there is none). Without a sound player's manager both
// are empty.
#pragma once

#include <string>

namespace Lodestride {

/// {"clips": [{"name": "audio/clips/Mine1", "file": "sounds/mine_1", "length": 0.21}, ...],
///  "music": {"name": ..., "file": ..., "length": ..., "volume": 0.4} or null}
std::string WebSoundsJson();

}  // namespace Lodestride
