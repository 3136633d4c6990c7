// The pictures of the canvas's sprites: each sprite's PNG file, as the core reads it from the
// content, becomes a blob URL the first time a widget shows it and is kept for the page's life.

export class SpriteImages {
  constructor(core) {
    this.core = core;
    this.urls = new Map();
  }

  /// The CSS url() of sprite `name`'s picture, or null when the content has no picture for it.
  url(name) {
    if (!this.urls.has(name)) {
      const bytes = this.core.spriteImage(name);
      const url = bytes ? URL.createObjectURL(new Blob([bytes], { type: 'image/png' })) : null;
      this.urls.set(name, url && `url("${url}")`);
    }
    return this.urls.get(name);
  }
}
