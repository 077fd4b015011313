// The driver for WebKit: WebKitGTK's MiniBrowser, driven over WebDriver by
// WebKitWebDriver, through selenium-webdriver, in a screen of Xvfb's of its
// own. Debian's webkit2gtk-driver and xvfb, or the MiniBrowser that
// MINIBROWSER names. See engines.mjs for what a browser and a tab offer.
import { spawn } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { env } from 'node:process';
import { pathToFileURL } from 'node:url';
import { Builder, By, Key } from 'selenium-webdriver';

// MiniBrowser, where Debian's libwebkit2gtk-4.1-0 puts it, under the
// folder of the machine's architecture.
const MINIBROWSER = readdirSync('/usr/lib')
  .map((folder) => `/usr/lib/${folder}/webkit2gtk-4.1/MiniBrowser`)
  .find((path) => existsSync(path));
const MINIBROWSER_MIN_WIDTH = 447;
// More than the height of MiniBrowser's bar above its page.
const MINIBROWSER_BAR = 120;
const START_LIMIT_MS = 30000;

// Puppeteer's names of keys, as selenium-webdriver's Key has them.
const SELENIUM_KEYS = {
  Enter: Key.ENTER,
  Tab: Key.TAB,
  Backspace: Key.BACK_SPACE,
  Delete: Key.DELETE,
  Insert: Key.INSERT,
  Home: Key.HOME,
  End: Key.END,
  ArrowLeft: Key.ARROW_LEFT,
  ArrowRight: Key.ARROW_RIGHT,
  ArrowUp: Key.ARROW_UP,
  ArrowDown: Key.ARROW_DOWN,
  PageUp: Key.PAGE_UP,
  PageDown: Key.PAGE_DOWN,
  Control: Key.CONTROL,
  Shift: Key.SHIFT,
};
const seleniumKey = (key) =>
  SELENIUM_KEYS[key] ?? (key.startsWith('Key') ? key.slice(3).toLowerCase() : key);

// A free port on loopback, for a driver to listen on.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Starts Xvfb on a free display; resolves with the process and the
// display's name once it says which display it took.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn(
      'Xvfb',
      ['-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'pipe', 'ignore'] },
    );
    let said = '';
    const timer = setTimeout(() => {
      xvfb.kill();
      reject(new Error('Xvfb did not start in time'));
    }, START_LIMIT_MS);
    xvfb.on('error', (error) => reject(new Error(`Xvfb could not start (${error.message})`)));
    xvfb.on('exit', (status) => reject(new Error(`Xvfb ended with status ${status}`)));
    xvfb.stdout.on('data', (chunk) => {
      said += chunk;
      if (!said.includes('\n')) return;
      clearTimeout(timer);
      xvfb.stdout.resume();
      resolve({ xvfb, display: `:${said.trim()}` });
    });
  });
}

// Waits until URL answers, as a server does once it listens.
async function untilAnswers(url) {
  const deadline = Date.now() + START_LIMIT_MS;
  for (;;) {
    try {
      await fetch(url);
      return;
    } catch (error) {
      if (Date.now() > deadline) throw new Error(`nothing answers at ${url} (${error.message})`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
}

// MiniBrowser in a screen of Xvfb's of its own, driven by WebKitWebDriver.
// Its window is at least MINIBROWSER_MIN_WIDTH CSS pixels wide, so a
// narrower viewport is an iframe of that width, holding the page, in a page
// of the test's own.
export async function launchWebKit() {
  const binary = env.MINIBROWSER ?? MINIBROWSER;
  if (!binary)
    throw new Error(
      'no MiniBrowser in /usr/lib/*/webkit2gtk-4.1 (Debian: webkit2gtk-driver brings it)',
    );
  const scratch = await mkdtemp(join(tmpdir(), 'detcheck-webkit-'));
  const { xvfb, display } = await startXvfb();
  const port = await freePort();
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    env: { ...env, DISPLAY: display },
    stdio: 'ignore',
  });
  const ended = () => {
    driverProcess.kill();
    xvfb.kill();
  };
  let driver;
  try {
    await untilAnswers(`http://127.0.0.1:${port}/status`);
    driver = await new Builder()
      .usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary, args: ['--automation'] },
      })
      .build();
    // A script may wait on the page for as long as the test lets it.
    await driver.manage().setTimeouts({ script: 60000 });
  } catch (error) {
    ended();
    throw error;
  }
  return {
    engine: 'webkit',
    async open(url, viewport, beforeLoad) {
      await beforeLoad?.(seleniumTab(driver));
      await driver.switchTo().defaultContent();
      if (viewport.width >= MINIBROWSER_MIN_WIDTH) {
        await driver.manage().window().setRect({ width: viewport.width, height: viewport.height });
        // A blank page first, so that a URL that differs from the last only
        // in its fragment loads afresh, as in a new tab.
        await driver.get('about:blank');
        await driver.get(url);
      } else {
        // A window as tall as the frame and the browser's bar above it, so
        // that a click reaches what is at the bottom of the frame.
        await driver
          .manage()
          .window()
          .setRect({ width: MINIBROWSER_MIN_WIDTH, height: viewport.height + MINIBROWSER_BAR });
        const frame = join(scratch, 'frame.html');
        await writeFile(
          frame,
          `<!DOCTYPE html><html><body style="margin:0"><iframe src="${url}" title="detcheck" ` +
            `style="width:${viewport.width}px;height:${viewport.height}px;border:0"></iframe></body></html>`,
        );
        await driver.get(pathToFileURL(frame).href);
        await driver.switchTo().frame(await driver.findElement(By.css('iframe')));
      }
      return seleniumTab(driver);
    },
    async close() {
      try {
        await driver.quit();
      } finally {
        ended();
        await rm(scratch, { recursive: true, force: true });
      }
    },
  };
}

function seleniumTab(driver) {
  const keys = (...list) =>
    driver
      .actions()
      .sendKeys(...list)
      .perform();
  return {
    evaluate: (fn, ...args) =>
      driver.executeScript(
        typeof fn === 'string' ? `return ${fn};` : `return (${fn}).apply(null, arguments);`,
        ...args,
      ),
    type: (text) => keys(text),
    press: (key) => keys(seleniumKey(key)),
    async chord(modifiers, key) {
      let actions = driver.actions();
      for (const modifier of modifiers) actions = actions.keyDown(seleniumKey(modifier));
      actions = actions.sendKeys(seleniumKey(key));
      for (const modifier of [...modifiers].reverse())
        actions = actions.keyUp(seleniumKey(modifier));
      await actions.perform();
    },
    click: async (selector) => (await driver.findElement(By.css(selector))).click(),
    screenshot: async (path) => writeFile(path, await driver.takeScreenshot(), 'base64'),
    close: async () => {},
  };
}
