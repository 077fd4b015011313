// ESLint's settings: its recommended rules, for the page's scripts, their
// tests and the project's other scripts for Node.js, each with the globals
// of where it runs. A rule is turned off only where a line breaks it on
// purpose, with the reason, there. The paths are the tree's, from here, so
// that `npx eslint .` works from any folder of it, as `npm run lint` does.
import js from '@eslint/js';
import globals from 'globals';

export default [
  // Build trees, which may hold copies of the scripts.
  { ignores: ['build*/', '**/.mutants-*/'] },
  js.configs.recommended,
  // Node.js: the scripts and tests, and the line editor and the notebook,
  // which their tests import.
  {
    files: ['**/*.mjs', 'web/line_editor*.js', 'web/notebook*.js', 'eslint.config.js'],
    languageOptions: { globals: globals.node },
  },
  // The page's script and its worker's, which the page holds as plain
  // scripts, not modules; and the part of the worker's host that
  // scripts/wasi_run.mjs shares, a module for both.
  { files: ['web/page.js'], languageOptions: { sourceType: 'script', globals: globals.browser } },
  { files: ['web/worker.js'], languageOptions: { sourceType: 'script', globals: globals.worker } },
  { files: ['web/wasi_host.js'], languageOptions: { globals: globals['shared-node-browser'] } },
  // Scripts that hand functions to a browser to run in the page.
  {
    files: ['web/browser_test.mjs', 'web/page_session.mjs', 'benchmark/wasm_benchmark.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
