// The player's hands: a floating joystick (nipplejs) for touch and mouse, and WASD or the arrow
// keys on a desktop. Both end up as one direction handed to the core's joystick, screen up as
// +y; the core applies the joystick's dead zone from the content. A finger on the stick is also
// announced as a press and a release, as the game's own joystick widget would.
import nipplejs from 'nipplejs';

const STICK_SIZE = 130;
const KEYS = {
  KeyW: [0, 1], ArrowUp: [0, 1], KeyS: [0, -1], ArrowDown: [0, -1],
  KeyA: [-1, 0], ArrowLeft: [-1, 0], KeyD: [1, 0], ArrowRight: [1, 0],
};

export function attachControls(zone, core) {
  const held = new Set();
  let stick = [0, 0];

  const send = () => {
    let [x, y] = stick;
    for (const code of held) {
      x += KEYS[code][0];
      y += KEYS[code][1];
    }
    const length = Math.hypot(x, y);
    if (length > 1) {
      x /= length;
      y /= length;
    }
    core.joystickDirection(x, y);
  };

  const manager = nipplejs.create({ zone, mode: 'dynamic', size: STICK_SIZE, color: { front: 'rgba(255, 232, 163, 0.9)', back: 'rgba(255, 232, 163, 0.25)' } });
  // The start event hands the stick itself; its position is where the finger went down.
  manager.on('start', (evt) => {
    const { x, y } = evt.data.position;
    core.joystickPress(x - window.scrollX, window.innerHeight - (y - window.scrollY));
  });
  // nipplejs 1.0 hands one event; `data.vector` is already limited to the stick's reach.
  manager.on('move', (evt) => {
    const { vector } = evt.data;
    stick = [vector.x, vector.y];
    send();
  });
  manager.on('end', () => {
    stick = [0, 0];
    core.joystickRelease();
    send();
  });

  // Typing in the save-code box is not walking.
  const typing = (evt) => evt.target instanceof HTMLTextAreaElement || evt.target instanceof HTMLInputElement;
  window.addEventListener('keydown', (evt) => {
    if (!KEYS[evt.code] || evt.repeat || typing(evt)) return;
    held.add(evt.code);
    send();
  });
  window.addEventListener('keyup', (evt) => {
    if (!held.delete(evt.code)) return;
    send();
  });
  window.addEventListener('blur', () => {
    held.clear();
    stick = [0, 0];
    send();
  });
}
