// The sound types content can name: the sound lists and the sound manager as data assets; the
// sound player, the sound button, the buttons' click and the list player as components. The
// app calls this before loading content.
#pragma once

namespace Lodestride::Audio {

void RegisterAudioComponents();

}  // namespace Lodestride::Audio
