// The game core (WebAssembly) behind a small object: create it, step it, read the frame it
// describes and send the player's input back. Views over the module's memory are taken anew
// after every call, because a memory growth detaches the old ones.
import { nextTask } from './loading.js';
import { FrameReader } from './frame_reader.js';

const decoder = new TextDecoder();
const encoder = new TextEncoder();

/// Starts the module on the files `downloads` brings (loading.js): the .wasm compiled while it
/// streamed and the packed content handed over whole, so the module fetches neither itself.
/// Rejects with a readable reason when a file cannot be read or the module stops while starting.
function loadModule(createGame, downloads) {
  return new Promise((resolve, reject) => {
    const stopped = (what) => reject(new Error(`The game could not be loaded: it stopped while starting (${what}).`));
    const instantiateWasm = (imports, receive) => {
      downloads.module.then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance), (error) => stopped(error.message));
      return {};
    };
    downloads.module.catch(reject);
    downloads.data.then((data) => createGame({
      getPreloadedPackage: () => data,
      instantiateWasm,
      printErr: (text) => console.warn(text),
      onAbort: stopped,
    })).then(resolve, reject);
  });
}

export async function startCore(createGame, downloads) {
  const module = await loadModule(createGame, downloads);
  const text = (pointer) => {
    const bytes = module.HEAPU8;
    return decoder.decode(bytes.subarray(pointer, bytes.indexOf(0, pointer)));
  };
  const json = (pointer) => JSON.parse(text(pointer));
  // The browser opens the page's storage on its first use, asking the browser process: here, in
  // a task of its own, rather than inside the content's load, which reads the saved game.
  await nextTask();
  try {
    void window.localStorage.length;
  } catch {
    // Storage switched off: the core says so itself when it reads the saved game.
  }
  // The content is read, then the level made from it, each in a task of its own after the
  // module's start-up, so the loading screen stays live between them.
  for (const step of [module._lg_load, module._lg_start]) {
    await nextTask();
    if (step() !== 0) throw new Error(`The game could not be loaded: its content has errors.\n${text(module._lg_error())}`);
  }
  const reader = new FrameReader();
  return {
    step(seconds) { module._lg_step(seconds); },
    /// The frame (camera, batches, canvas, texts, bursts, vibrations, sounds, rims), one object
    /// kept from capture to capture (frame_reader.js); the same object every time.
    capture() {
      const numbers = module._lg_capture();
      if (!numbers) return reader.frame;
      const textPointer = module._lg_frame_text();
      const changes = module.HEAPU8[textPointer] === 0 ? '' : text(textPointer);
      return reader.read(module.HEAPF32, numbers >> 2, module._lg_matrices() >> 2, changes);
    },
    /// Hands the instance ranges changed since the last call to `into` (first, count pairs).
    takeChanged(into) { return reader.takeChanged(into); },
    /// The instance matrices of the last capture (the core's space), kept by the page.
    matrices() { return reader.matrices; },
    /// Copies the instance matrices of the last capture into `target` (a Float32Array).
    copyMatrices(target, count) { target.set(reader.matrices.subarray(0, 16 * count)); },
    /// The content's ui/ style sheets, in file-name order: [{ file, text }].
    styleSheets() { return json(module._lg_style_sheets()); },
    /// The bytes of the PNG file sprite `name` shows (a copy), or null when the content has none.
    spriteImage(name) {
      const bytes = encoder.encode(name);
      const pointer = module._malloc(bytes.length + 1);
      try {
        module.HEAPU8.set(bytes, pointer);
        module.HEAPU8[pointer + bytes.length] = 0;
        const image = module._lg_sprite_image(pointer);
        return image ? module.HEAPU8.slice(image, image + module._lg_sprite_image_size()) : null;
      } finally {
        module._free(pointer);
      }
    },
    /// Coins, backpack, levels, zone, game time and where the miner stands (`miner`).
    state() { return json(module._lg_state()); },
    /// The clips and the music loop the page may be asked to play (files under sounds/).
    sounds() { return json(module._lg_sounds()); },
    /// The Sound button's switch: effects and music on or off.
    soundOn() { return module._lg_sound_on() !== 0; },
    setSoundOn(on) { module._lg_set_sound_on(on ? 1 : 0); },
    /// Bytes of the module's memory (it grows, never shrinks).
    memoryBytes() { return module.HEAPU8.length; },
    joystickPress(x, y) { module._lg_joystick_press(x, y); },
    joystickDrag(x, y) { module._lg_joystick_drag(x, y); },
    joystickRelease() { module._lg_joystick_release(); },
    joystickDirection(x, y) { module._lg_joystick_direction(x, y); },
    click(id) { return module._lg_click(id) !== 0; },
    key(code, down) { module._lg_key(code, down ? 1 : 0); },
    pause(paused) { module._lg_pause(paused ? 1 : 0); },
    autosave() { module._lg_autosave(); },
    saveCode() { return text(module._lg_save_code()); },
    /// Replaces the saved game with the one in `code`; answers why it was refused, or ''.
    /// From then on this session saves nothing, so the page must reload.
    importSaveCode(code) {
      // On the heap, not the stack: a code carries every block of the mine and can be large.
      const bytes = encoder.encode(code);
      const pointer = module._malloc(bytes.length + 1);
      try {
        module.HEAPU8.set(bytes, pointer);
        module.HEAPU8[pointer + bytes.length] = 0;
        return module._lg_import_save_code(pointer) !== 0 ? text(module._lg_error()) : '';
      } catch (error) {
        // The game stopped on the code: the page still answers why, and the saved game stands.
        return `the game could not read it (${error.message ?? error}).`;
      } finally {
        module._free(pointer);
      }
    },
  };
}
