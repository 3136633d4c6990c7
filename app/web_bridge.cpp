// The browser's entry into the core: the page creates the game from the content packed into
// the build, steps it once per animation frame with the frame's time, reads the frame's
// snapshot straight from memory (numbers, the changed instance matrices, and a small JSON text
// only when the canvas or the world texts changed; see engine/view/snapshot_frame.h) and sends
// the player's input back. The store lives in localStorage; the page asks for a save when it is
// hidden and every few seconds. Text answers stay valid until the next call of the same kind.
// Creation comes in two steps (reading the content, then making the level from it) so the page
// can draw its loading screen between them; lg_create takes both at once. The canvas's look comes
// from the content too: its style sheets, and the picture file of each sprite a widget shows.
#include <emscripten.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/browser_prefs_backend.h"
#include "app/game_content.h"
#include "app/web_sounds.h"
#include "app/web_state.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/store/prefs.h"
#include "engine/store/save_code.h"
#include "engine/view/snapshot_frame.h"
#include "engine/view/view_input.h"
#include "engine/view/view_snapshot.h"
#include "feedback/audio/sound_button.h"

namespace {

constexpr const char* kContentFolder = "/content";
constexpr const char* kLevel = "Mine";

struct WebGame {
  Lodestride::GameContent content;
  std::unique_ptr<Engine::Scene> level;
  std::unique_ptr<Engine::ViewInput> input;
  Engine::ViewSnapshot snapshot;
  Engine::SnapshotFrame frame;
  std::string stateText;
  std::string styleText;
  std::string spriteBytes;
  std::string soundsText;
  /// Set once another saved game was imported: this session must not save over it.
  bool replaced = false;
};

std::unique_ptr<WebGame> game;
std::string lastError;
std::string codeText;

std::string Joined(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& problem : problems) text += problem + "\n";
  return text;
}

bool Running() { return game != nullptr && game->level && !game->replaced; }

/// The first step of a new game as a fresh page load has it: the packed content read, and the
/// store the saved game comes from; the problems, none when the level can be made.
std::vector<std::string> LoadContent() {
  game.reset();
  Engine::Statics::ResetAll();
  // Each page load plays its own draws.
  Engine::Random::InitState(static_cast<uint64_t>(Engine::Time::UtcTicks()));
  Engine::Prefs::UseBackend(std::make_unique<Lodestride::BrowserPrefsBackend>());
  game = std::make_unique<WebGame>();
  return game->content.Load(kContentFolder);
}

/// The second step: the level made from the content read and its first frame; the problems,
/// none when the level runs.
std::vector<std::string> MakeLevel() {
  if (game == nullptr || game->level) return {"the game's content was not read before its level was made"};
  game->level = std::make_unique<Engine::Scene>(kLevel);
  game->level->MakeActive();
  std::vector<std::string> problems = game->content.LoadScene(kLevel, *game->level);
  if (!problems.empty()) return problems;
  game->input = std::make_unique<Engine::ViewInput>(*game->level);
  game->level->Frame(0.0f);
  return {};
}

/// Runs one step of creation; 0 when it went through, otherwise lg_error() says why and the
/// game stays without a level.
int Step(std::vector<std::string> (*step)()) {
  try {
    const std::vector<std::string> problems = step();
    if (problems.empty()) return 0;
    lastError = Joined(problems);
  } catch (const std::exception& error) {
    lastError = std::string("the game stopped while starting: ") + error.what() + "\n";
  }
  if (game != nullptr) game->level.reset();
  return 1;
}

}  // namespace

extern "C" {

// Reads the packed content and the saved game's store: 0 when lg_start may follow, otherwise
// lg_error() says what is wrong with the content.
EMSCRIPTEN_KEEPALIVE int lg_load() { return Step(LoadContent); }

// Makes the level from the content lg_load read: 0 when the level runs, otherwise lg_error()
// says why.
EMSCRIPTEN_KEEPALIVE int lg_start() { return Step(MakeLevel); }

// Both steps at once: 0 when the level runs; otherwise lg_error() says what is wrong.
EMSCRIPTEN_KEEPALIVE int lg_create() { return lg_load() != 0 ? 1 : lg_start(); }

EMSCRIPTEN_KEEPALIVE const char* lg_error() { return lastError.c_str(); }

EMSCRIPTEN_KEEPALIVE void lg_step(float seconds) {
  if (Running()) game->level->Frame(seconds);
}

// Captures the frame: its numbers (SnapshotFrame's layout), null before the level runs.
EMSCRIPTEN_KEEPALIVE const float* lg_capture() {
  if (game == nullptr || !game->level) return nullptr;
  game->snapshot.Capture(*game->level);
  game->frame.Encode(game->snapshot);
  return game->frame.Numbers().data();
}

// The last capture's text, "" when it changed none of what the text carries.
EMSCRIPTEN_KEEPALIVE const char* lg_frame_text() { return game != nullptr ? game->frame.Text().c_str() : ""; }

EMSCRIPTEN_KEEPALIVE const float* lg_matrices() {
  return game != nullptr ? game->snapshot.Matrices().data() : nullptr;
}

// The content's ui/ style sheets, as JSON: [{"file": "ui/base.css", "text": ...}], file order.
EMSCRIPTEN_KEEPALIVE const char* lg_style_sheets() {
  if (game == nullptr) return "[]";
  game->styleText = Lodestride::StyleSheetsJson(game->content.Library());
  return game->styleText.c_str();
}

// The PNG file of sprite `name`: its first byte, lg_sprite_image_size() of them; null when the
// content has no such picture.
EMSCRIPTEN_KEEPALIVE const char* lg_sprite_image(const char* name) {
  if (game == nullptr) return nullptr;
  std::optional<std::string> bytes = Lodestride::SpriteImageBytes(game->content.Library(), name);
  game->spriteBytes = bytes ? std::move(*bytes) : std::string();
  return bytes ? game->spriteBytes.data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE int lg_sprite_image_size() {
  return game != nullptr ? static_cast<int>(game->spriteBytes.size()) : 0;
}

EMSCRIPTEN_KEEPALIVE const char* lg_state() {
  if (!Running()) return "{}";
  game->stateText = Lodestride::WebStateJson(*game->level);
  return game->stateText.c_str();
}

// The clips and the music the page may play (see app/web_sounds.h).
EMSCRIPTEN_KEEPALIVE const char* lg_sounds() {
  if (!Running()) return "{}";
  game->soundsText = Lodestride::WebSoundsJson();
  return game->soundsText.c_str();
}

// The sound switch, which the Sound button flips; the page sets it from the player's last choice.
EMSCRIPTEN_KEEPALIVE int lg_sound_on() { return Running() && Lodestride::Audio::SoundButton::SoundOn() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void lg_set_sound_on(int on) {
  if (Running()) Lodestride::Audio::SoundButton::SetSoundOn(*game->level, on != 0);
}

EMSCRIPTEN_KEEPALIVE void lg_joystick_press(float x, float y) {
  if (Running()) game->input->JoystickPress({x, y});
}
EMSCRIPTEN_KEEPALIVE void lg_joystick_drag(float x, float y) {
  if (Running()) game->input->JoystickDrag({x, y});
}
EMSCRIPTEN_KEEPALIVE void lg_joystick_release() {
  if (Running()) game->input->JoystickRelease();
}
EMSCRIPTEN_KEEPALIVE void lg_joystick_direction(float x, float y) {
  if (Running()) game->input->JoystickDirection({x, y});
}
EMSCRIPTEN_KEEPALIVE int lg_click(double id) {
  return Running() && game->input->ClickButton(static_cast<uint64_t>(id)) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void lg_key(int code, int down) {
  if (!Running() || code < 0 || code >= Engine::kKeyCount) return;
  game->input->SetKey(static_cast<Engine::Key>(code), down != 0);
}

EMSCRIPTEN_KEEPALIVE void lg_pause(int paused) {
  if (Running()) game->input->Pause(paused != 0);
}

// A save at a regular moment: the page goes to the background and comes back at once.
EMSCRIPTEN_KEEPALIVE void lg_autosave() {
  if (!Running()) return;
  game->input->Pause(true);
  game->input->Pause(false);
}

EMSCRIPTEN_KEEPALIVE const char* lg_save_code() {
  codeText = Engine::SaveCode::Export(Engine::Prefs::Data());
  return codeText.c_str();
}

// Replaces the saved game; the page reloads and starts from it. Until then nothing of this
// session saves over it.
// 0 when imported; otherwise lg_error() says why, and the saved game is as it was.
EMSCRIPTEN_KEEPALIVE int lg_import_save_code(const char* code) {
  try {
    Engine::SaveCode::Import imported = Engine::SaveCode::Read(code);
    if (!imported.data) {
      lastError = imported.problem;
      return 1;
    }
    Engine::Prefs::ReplaceAll(std::move(*imported.data));
    if (!Engine::Prefs::Save()) {
      lastError = "the browser refused to store the imported game";
      return 1;
    }
  } catch (const std::exception& error) {
    lastError = std::string("the code could not be read: ") + error.what();
    return 1;
  }
  if (game != nullptr) game->replaced = true;
  return 0;
}

}  // extern "C"
