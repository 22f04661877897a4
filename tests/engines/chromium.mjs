// Starts Debian's Chromium headless through playwright-core: the browser on PATH, a fresh profile,
// nothing fetched in the background, and the sandbox off only for root, where it cannot start.
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { scratchFolder } from './rotamark_export.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

function onPath(program) {
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(folder, program);
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  throw new Error(`${program} is not on PATH (bash scripts/install-deps.sh --tests installs it)`);
}

const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

// Returns a browser context over a fresh profile folder.
export async function startChromium() {
  const args = process.geteuid() === 0 ? [...flags, '--no-sandbox'] : flags;
  return chromium.launchPersistentContext(scratchFolder('chromium'), {
    executablePath: onPath('chromium'), headless: true, chromiumSandbox: true, args,
  });
}

// Starts the browser before the calling file's tests and closes it after them; returns a function
// that gives it to a test.
export function browserForTests() {
  let browser;
  before(async () => {
    browser = await startChromium();
  });
  after(async () => {
    await browser?.close();
  });
  return () => browser;
}

// Opens a page on a made-up origin whose files come from disk: `files` maps each path below the
// origin to a file (or to { html }, a page's text), so the page loads everything as from one web
// server and no request leaves.
async function openServedPage(context, files) {
  const origin = 'http://engines.test';
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') errors.push(message.text());
  });
  await page.route('**/*', (route) => {
    const file = files[new URL(route.request().url()).pathname];
    if (file?.html) return route.fulfill({ contentType: 'text/html', body: file.html });
    return file ? route.fulfill({ path: file }) : route.fulfill({ status: 404, body: 'not served' });
  });
  await page.goto(`${origin}/`);
  return { page, errors };
}

// Opens a page that runs, in this order, the engine's script (a file of its npm package below
// node_modules/), frame_pixels.js and the page script of this folder, with `files` served beside
// them.
export function openEnginePage(context, { engine, script, files }) {
  const scripts = {
    '/engine.js': path.join(here, 'node_modules', engine),
    '/frame_pixels.js': path.join(here, 'frame_pixels.js'),
    [`/${script}`]: path.join(here, script),
  };
  const tags = Object.keys(scripts).map((url) => `<script src="${url}"></script>`).join('\n');
  const html = `<!DOCTYPE html>\n<html>\n<head>\n<meta charset="utf-8">\n${tags}\n</head>\n<body></body>\n</html>\n`;
  return openServedPage(context, { ...files, ...scripts, '/': { html } });
}
