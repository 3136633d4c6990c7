// The player's own backup: the save code of the game in progress, to copy out, and a box to
// paste one in. A loaded code replaces the saved game and the page starts again from it.

export function attachSaveDialog(core) {
  const dialog = document.getElementById('save-dialog');
  const text = document.getElementById('save-code');
  const problem = document.getElementById('save-problem');
  document.getElementById('save-button').addEventListener('click', () => {
    core.autosave();
    text.value = core.saveCode();
    problem.textContent = '';
    dialog.showModal();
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
}
