// The two logo services' stand-ins: the extraction service answers the logo
// of some employers from their posting links, the favicon service a PNG for
// known domains; both answer misses.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { startLogoServices } from '../logos/index.js';

let logos;
before(async () => { logos = await startLogoServices(); });
after(async () => { await logos?.stop(); });

const extract = (url) => fetch(`${logos.extractionUrl}/api/extract?url=${encodeURIComponent(url)}`);

test('a posting of an employer the extraction service knows gives a logo that loads as a PNG', async () => {
  const answer = await extract('https://boards.greenhouse.io/northwindtraders/jobs/4000001');
  assert.equal(answer.status, 200);
  const logo = (await answer.json()).data.job.company.logo_url;
  const image = await fetch(logo);
  assert.equal(image.headers.get('content-type'), 'image/png');
  assert.deepEqual([...new Uint8Array(await image.arrayBuffer()).slice(1, 4)], [0x50, 0x4e, 0x47]);
});

test('misses: an employer without a known logo, an unknown link, a missing url', async () => {
  const known = await (await extract('https://jobs.lever.co/brightlinehealth/abc')).json();
  assert.equal(known.data.job.company.logo_url, undefined);
  assert.equal((await extract('https://example.org/jobs/1')).status, 422);
  assert.equal((await fetch(`${logos.extractionUrl}/api/extract`)).status, 400);
});

test('the favicon service answers known domains and 404 for others', async () => {
  const hit = await fetch(`${logos.faviconUrl}/s2/favicons?sz=128&domain=hooli.com`);
  assert.equal(hit.status, 200);
  assert.equal(hit.headers.get('content-type'), 'image/png');
  assert.equal((await fetch(`${logos.faviconUrl}/s2/favicons?sz=128&domain=nobody-here.com`)).status, 404);
});
