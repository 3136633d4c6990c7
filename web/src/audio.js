// The game's sounds in the page, with Web Audio. Each frame hands over the sounds the core
// started; each plays once on the gain node of its audio source (a source keeps its volume, so
// its node does too), at its pitch as playback rate, from a buffer decoded once per clip.
// Browsers let a page sound only after the player's first tap, click or key: until then nothing
// plays, and with that gesture the clips start loading and the music loop starts.
// The Sound button is the core's own switch; the page follows it with the music, and remembers
// it in localStorage so the next visit starts as the player left it.
// A clip that cannot be fetched or decoded is named once on the console and stays silent.

const REMEMBERED = 'lodestride.sound';
const GESTURES = ['pointerdown', 'touchend', 'keydown'];
/// Seconds over which the music follows the Sound button, so it never clicks.
const FADE = 0.15;

/// The encoding this browser plays: Opus in Ogg where it can, AAC elsewhere (Safari).
function soundExtension() {
  const probe = document.createElement('audio');
  return probe.canPlayType('audio/ogg; codecs=opus') ? '.ogg' : '.m4a';
}

function remembered() {
  try {
    return window.localStorage.getItem(REMEMBERED);
  } catch {
    return null;
  }
}

function remember(on) {
  try {
    window.localStorage.setItem(REMEMBERED, on ? 'on' : 'off');
  } catch {
    // Storage switched off or full: the choice lasts this visit.
  }
}

export class SoundPlayer {
  /// Puts the player's last choice back through the core and waits for the first gesture.
  constructor(core) {
    this.core = core;
    this.catalogue = core.sounds();
    this.extension = soundExtension();
    if (remembered() === 'off') core.setSoundOn(false);
    this.on = core.soundOn();
    this.context = null;
    this.buffers = new Map();
    this.sourceGains = new Map();
    this.music = null;
    /// Buffer sources started, by clip name: what the page actually played.
    this.started = {};
    this.unlock = () => this.wake();
    for (const gesture of GESTURES) window.addEventListener(gesture, this.unlock, { capture: true, passive: true });
    // A game in the background stands still, and so does its music.
    document.addEventListener('visibilitychange', () => this.followVisibility());
  }

  /// The frame's sounds; also follows the Sound button.
  update(sounds) {
    const on = this.core.soundOn();
    if (on !== this.on) {
      this.on = on;
      remember(on);
      this.followSwitch();
    }
    // A context still waiting for a gesture would play everything at once when it wakes.
    if (this.context?.state !== 'running') return;
    for (const sound of sounds) this.play(sound);
  }

  /// Each gesture until the browser lets the page sound: some count only a finger lifted.
  wake() {
    if (!this.context && !this.open()) return this.stopListening();
    if (this.context.state === 'running') return this.stopListening();
    return this.context.resume().then(() => this.stopListening(), () => {});
  }

  followVisibility() {
    if (!this.context) return;
    if (document.visibilityState === 'hidden') this.context.suspend();
    else this.context.resume().catch(() => {});
  }

  stopListening() {
    for (const gesture of GESTURES) window.removeEventListener(gesture, this.unlock, { capture: true });
  }

  /// The context, its two outputs (effects, music), and the clips and music on their way.
  open() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return false;
    this.context = new Context();
    this.effects = this.context.createGain();
    this.effects.connect(this.context.destination);
    this.musicGain = this.context.createGain();
    this.musicGain.connect(this.context.destination);
    this.followSwitch(0);
    for (const clip of this.catalogue.clips || []) this.buffer(clip);
    if (this.catalogue.music) this.startMusic(this.catalogue.music);
    return true;
  }

  followSwitch(fade = FADE) {
    if (!this.context) return;
    const now = this.context.currentTime;
    const music = this.on && this.catalogue.music ? this.catalogue.music.volume : 0;
    this.musicGain.gain.setTargetAtTime(music, now, fade / 3 || 0.001);
    // Sounds already ringing stop with the switch; the core starts no new ones while it is off.
    this.effects.gain.setTargetAtTime(this.on ? 1 : 0, now, fade / 3 || 0.001);
  }

  async startMusic(music) {
    const buffer = await this.buffer(music);
    if (!buffer) return;
    const source = this.context.createBufferSource();
    source.buffer = buffer;
    source.loop = true;
    // The decoder may pad the end; the loop is exactly the clip's length.
    source.loopEnd = Math.min(music.length, buffer.duration);
    source.connect(this.musicGain);
    source.start();
    this.music = source;
  }

  play(sound) {
    const buffer = this.buffers.get(sound.clip);
    if (!(buffer instanceof AudioBuffer)) {
      // Not decoded yet: this play is missed, the next one of the clip is heard.
      this.buffer({ name: sound.clip, file: sound.file });
      return;
    }
    const source = this.context.createBufferSource();
    source.buffer = buffer;
    source.playbackRate.value = sound.pitch;
    source.connect(this.sourceGain(sound));
    source.start();
    this.started[sound.clip] = (this.started[sound.clip] || 0) + 1;
  }

  sourceGain(sound) {
    let gain = this.sourceGains.get(sound.source);
    if (!gain) {
      gain = this.context.createGain();
      gain.connect(this.effects);
      this.sourceGains.set(sound.source, gain);
    }
    gain.gain.value = sound.volume;
    return gain;
  }

  /// The clip's buffer, fetched and decoded on the first ask; null when it cannot be had.
  buffer(clip) {
    const known = this.buffers.get(clip.name);
    if (known !== undefined) return Promise.resolve(known);
    const loading = fetch(`${clip.file}${this.extension}`)
      .then((response) => {
        if (!response.ok) throw new Error(`HTTP ${response.status}`);
        return response.arrayBuffer();
      })
      .then((bytes) => this.context.decodeAudioData(bytes))
      .then((decoded) => {
        this.buffers.set(clip.name, decoded);
        return decoded;
      }, (error) => {
        console.warn(`sound ${clip.file}${this.extension} cannot be played: ${error.message ?? error}`);
        this.buffers.set(clip.name, null);
        return null;
      });
    this.buffers.set(clip.name, loading);
    return loading;
  }
}
