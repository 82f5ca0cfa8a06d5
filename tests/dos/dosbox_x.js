// Runs DOSBox-X (the `emulators` package: DOSBox-X compiled to WebAssembly,
// run in Node) on a set of files, for run_dos.sh.
//
//   node dosbox_x.js CONF IN_DIR OUT_DIR
//
// CONF is DOSBox-X's configuration, its [autoexec] included. Every file
// under IN_DIR is put at the same path in the emulator's file system (the
// folder the autoexec's MOUNT and IMGMOUNT name paths from). The run is
// over when the autoexec has made D/DONE.TXT; then every file of the
// emulator's file system but its own .jsdos is written under OUT_DIR, and
// the emulator is left. Nothing is fetched: the package is installed by
// `npm ci` in this folder.
'use strict';
const fs = require('fs');
const path = require('path');

const [confFile, inDir, outDir] = process.argv.slice(2);
const doneMark = 'DAYROLL-HARNESS-DONE';
if (!outDir) {
  console.error('usage: node dosbox_x.js CONF IN_DIR OUT_DIR');
  process.exit(2);
}
const dist = path.join(__dirname, 'node_modules', 'emulators', 'dist') + path.sep;
if (!fs.existsSync(path.join(dist, 'emulators.js'))) {
  console.error(`error: ${dist}emulators.js is missing (npm ci in ${__dirname} installs it)`);
  process.exit(3);
}
require(path.join(dist, 'emulators.js'));
const emulators = global.emulators;
emulators.pathPrefix = dist;

function filesUnder(dir, prefix = '') {
  const found = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const rel = prefix + entry.name;
    if (entry.isDirectory()) found.push(...filesUnder(path.join(dir, entry.name), rel + '/'));
    else found.push(rel);
  }
  return found;
}

function walk(node, prefix, into) {
  for (const child of node.nodes || []) {
    const rel = prefix + child.name;
    if (child.nodes) walk(child, rel + '/', into);
    else into.push(rel);
  }
  return into;
}

async function main() {
  const conf = fs.readFileSync(confFile, 'latin1');
  // A copy of each file: a Buffer may be a view into a larger pool, and
  // the emulator takes the whole of what lies beneath.
  const files = filesUnder(inDir).map((rel) => ({
    path: rel,
    contents: new Uint8Array(fs.readFileSync(path.join(inDir, rel))),
  }));
  const ci = await emulators.dosboxXNode([{ dosboxConf: conf, jsdosConf: { version: '8' } }, ...files]);
  // What DOS printed, as it comes: the place a crash came to.
  fs.mkdirSync(outDir, { recursive: true });
  const log = path.join(outDir, 'dosbox-x.log');
  fs.writeFileSync(log, '');
  // The end is told on DOS's screen, never asked of the emulator while it
  // runs: a call into it then (fsTree, say) now and again crashed it
  // ("RuntimeError: unreachable").
  let ended;
  const end = new Promise((resolve) => { ended = resolve; });
  ci.events().onStdout((text) => {
    fs.appendFileSync(log, text.replace(/\x1b\[[0-9;]*m/g, '') + '\n');
    if (text.includes(doneMark)) ended();
  });
  await end;
  const tree = await ci.fsTree();
  // Each file read once: the package refuses a second read of a file whose
  // first read failed.
  for (const rel of walk(tree, '', [])) {
    if (rel.startsWith('.jsdos/')) continue;
    const contents = await ci.fsReadFile(rel);
    fs.mkdirSync(path.dirname(path.join(outDir, rel)), { recursive: true });
    fs.writeFileSync(path.join(outDir, rel), contents);
  }
  await ci.exit();
}

main().then(
  () => process.exit(0),
  (error) => {
    console.error(`error: DOSBox-X: ${error && error.message ? error.message : error}`);
    process.exit(1);
  },
);
