// The three browser engines the page is tested in, each behind the same few
// calls, so that one test drives them all, whatever protocol its driver
// speaks: drivers/puppeteer.mjs for Chromium (the DevTools protocol) and
// Firefox (WebDriver BiDi), drivers/webdriver.mjs for WebKit (WebDriver).
// All are Debian's (chromium, firefox-esr, webkit2gtk-driver and xvfb).
//
// launch(ENGINE) gives a browser whose open(URL, VIEWPORT, BEFORE_LOAD)
// gives a tab, given to BEFORE_LOAD before it loads URL:
//   evaluate(fn, ...args)   runs fn in the page, and gives what it returns,
//                           a promise's value once it settles; fn may be an
//                           expression in a string instead, with no args
//   type(text)              types each character of text as a key press
//   press(key)              presses a key named as puppeteer names them
//   chord(modifiers, key, command)
//                           presses key with the modifiers held; command is
//                           the editing command Chromium is told the keys
//                           ask for, as its own key bindings would
//   click(selector), screenshot(path), close()
// and, in Chromium and Firefox, page: puppeteer's page, for what only
// Chromium is tested in.
import { launchChromium, launchFirefox } from './drivers/puppeteer.mjs';
import { launchWebKit } from './drivers/webdriver.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

export function launch(engine) {
  if (engine === 'chromium') return launchChromium();
  if (engine === 'firefox') return launchFirefox();
  if (engine === 'webkit') return launchWebKit();
  throw new Error(`no engine ${engine}: one of ${ENGINES.join(', ')}`);
}
