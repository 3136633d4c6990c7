// The player's own backup: the save code of the game in progress, to copy out, and a box to
// paste one in. A loaded code replaces the saved game and the page starts again from it. The
// game stands still while the dialog is open, however it is closed (Close, Escape, a tap beside
// the panel) it goes on, and its button only shows once the game runs.

export function attachSaveDialog(core) {
  const button = document.getElementById('save-button');
  const dialog = document.getElementById('save-dialog');
  const text = document.getElementById('save-code');
  const problem = document.getElementById('save-problem');
  button.addEventListener('click', () => {
    core.autosave();
    text.value = core.saveCode();
    problem.textContent = '';
    dialog.showModal();
    // Not the code box: focusing it would raise a phone's keyboard over the dialog.
    document.getElementById('save-copy').focus();
    core.pause(true);
  });
  dialog.addEventListener('close', () => {
    if (document.visibilityState !== 'hidden') core.pause(false);
  });
  // The panel fills the dialog, so a click on the dialog itself is one on the backdrop.
  dialog.addEventListener('click', (event) => {
    if (event.target === dialog) dialog.close();
  });
  document.getElementById('save-copy').addEventListener('click', async () => {
    text.select();
    try {
      await navigator.clipboard.writeText(text.value);
      problem.textContent = 'Copied.';
    } catch {
      problem.textContent = 'Select the code and copy it by hand.';
    }
  });
  document.getElementById('save-load').addEventListener('click', () => {
    const refused = core.importSaveCode(text.value);
    if (refused) {
      problem.textContent = `This code cannot be loaded: ${refused}`;
      return;
    }
    window.location.reload();
  });
  return {
    get open() {
      return dialog.open;
    },
    showButton() {
      button.classList.add('ready');
    },
  };
}
