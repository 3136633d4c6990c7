// The game core (WebAssembly) behind a small object: create it, step it, read the frame it
// describes and send the player's input back. Views over the module's memory are taken anew
// after every call, because a memory growth detaches the old ones.
import wasmUrl from './wasm/lodestride.wasm?url';
import dataUrl from './wasm/lodestride.data?url';

const decoder = new TextDecoder();
const encoder = new TextEncoder();

/// Loads the module; rejects with a readable reason when the code, the .wasm or the packed
/// content cannot be fetched (the content loader reports a failed fetch by throwing from a
/// request callback, which only the window sees).
function loadModule(createGame) {
  return new Promise((resolve, reject) => {
    const onWindowError = (event) => reject(new Error(`The game could not be loaded: its files could not be read (${event.message}).`));
    window.addEventListener('error', onWindowError);
    const settle = (finish) => (value) => {
      window.removeEventListener('error', onWindowError);
      finish(value);
    };
    createGame({
      locateFile: (name) => (name.endsWith('.wasm') ? wasmUrl : name.endsWith('.data') ? dataUrl : name),
      printErr: (text) => console.warn(text),
      onAbort: (what) => settle(reject)(new Error(`The game could not be loaded: it stopped while starting (${what}).`)),
    }).then(settle(resolve), settle(reject));
  });
}

export async function startCore(createGame) {
  const module = await loadModule(createGame);
  const text = (pointer) => {
    const bytes = module.HEAPU8;
    return decoder.decode(bytes.subarray(pointer, bytes.indexOf(0, pointer)));
  };
  const json = (pointer) => JSON.parse(text(pointer));
  if (module._lg_create() !== 0) {
    throw new Error(`The game could not be loaded: its content has errors.\n${text(module._lg_error())}`);
  }
  return {
    step(seconds) { module._lg_step(seconds); },
    /// The frame's description (camera, batches, texts, canvas, bursts, vibrations).
    capture() { return json(module._lg_capture()); },
    /// Copies the instance matrices of the last capture into `target` (a Float32Array).
    copyMatrices(target, count) {
      const start = module._lg_matrices() >> 2;
      target.set(module.HEAPF32.subarray(start, start + 16 * count));
    },
    /// Coins, backpack, levels, zone, game time and where the miner stands (`miner`).
    state() { return json(module._lg_state()); },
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
      module.HEAPU8.set(bytes, pointer);
      module.HEAPU8[pointer + bytes.length] = 0;
      const refused = module._lg_import_save_code(pointer) !== 0;
      module._free(pointer);
      return refused ? text(module._lg_error()) : '';
    },
  };
}
