// The benchmark's worker: answers every request with its params, and "burst"
// with `count` events (written in large chunks, so that the worker is not what
// limits the relay) followed by the answer.
'use strict';
const readline = require('readline');

const input = readline.createInterface({ input: process.stdin });
input.on('line', (line) => {
  const request = JSON.parse(line);
  if (request.method === 'burst') {
    const count = request.params.count;
    let chunk = '';
    for (let n = 0; n < count; n++) {
      chunk += JSON.stringify({ kind: 'event', id: request.id, event: 'tick', data: { n } }) + '\n';
      if (chunk.length > 60000) {
        process.stdout.write(chunk);
        chunk = '';
      }
    }
    process.stdout.write(chunk + JSON.stringify({ kind: 'response', id: request.id, result: count }) + '\n');
    return;
  }
  process.stdout.write(JSON.stringify({ kind: 'response', id: request.id, result: request.params }) + '\n');
});
input.on('close', () => process.exit(0));
