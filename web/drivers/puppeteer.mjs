// The driver for Chromium, over the DevTools protocol, and for Firefox,
// over WebDriver BiDi: both through puppeteer-core, which speaks them.
// Debian's chromium and firefox-esr, or those that CHROMIUM and FIREFOX
// name. See engines.mjs for what a browser and a tab offer.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { env } from 'node:process';
import puppeteer from 'puppeteer-core';

const CHROMIUM_FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export function launchChromium() {
  return browserOf('chromium', (profile) =>
    puppeteer.launch({
      executablePath: env.CHROMIUM ?? '/usr/bin/chromium',
      userDataDir: profile,
      args: CHROMIUM_FLAGS,
    }),
  );
}

export function launchFirefox() {
  return browserOf('firefox', (profile) =>
    puppeteer.launch({
      browser: 'firefox',
      executablePath: env.FIREFOX ?? '/usr/bin/firefox-esr',
      userDataDir: profile,
      headless: true,
      // Puppeteer lets a file:// page read every other file; a user's
      // Firefox, as it comes, does not.
      extraPrefsFirefox: { 'security.fileuri.strict_origin_policy': true },
    }),
  );
}

async function browserOf(engine, start) {
  const profile = await mkdtemp(join(tmpdir(), `detcheck-${engine}-`));
  const browser = await start(profile);
  return {
    engine,
    async open(url, viewport, beforeLoad) {
      const page = await browser.newPage();
      await page.setViewport(viewport);
      const tab = tabOf(page);
      await beforeLoad?.(tab);
      await page.goto(url);
      return tab;
    },
    async close() {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

function tabOf(page) {
  return {
    page,
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    type: (text) => page.keyboard.type(text),
    press: (key) => page.keyboard.press(key),
    async chord(modifiers, key, command) {
      for (const modifier of modifiers) await page.keyboard.down(modifier);
      await page.keyboard.press(key, command ? { commands: [command] } : {});
      for (const modifier of [...modifiers].reverse()) await page.keyboard.up(modifier);
    },
    click: (selector) => page.click(selector),
    screenshot: (path) => page.screenshot({ path }),
    close: () => page.close(),
  };
}
