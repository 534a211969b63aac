// Stand-ins of the two logo services the board asks: a job-posting
// extraction service (GET /api/extract?url=) that knows the logo of some demo
// employers from their posting links, and a favicon service
// (GET /s2/favicons?sz=&domain=) that answers a small PNG for the demo
// employers' ".com" domains and 404 for every other domain. Each runs on its
// own port, as the real services live at different addresses.
import { json, startHttpServer } from '../backend/http/server.js';
import { COMPANIES, companySlug } from '../backend/seed/companies.js';
import { screenshotPng } from '../cloud/files.js';

const png = (index) => ({ status: 200, headers: { 'content-type': 'image/png', 'cache-control': 'max-age=86400' }, body: screenshotPng(index + 1, 32, 32) });
const slugs = COMPANIES.map(companySlug);

// The extraction service finds a logo for every third employer; the
// favicon service knows every employer but the last few, so the demo shows
// both sources and real misses.
const extractionKnows = (index) => index % 3 === 1;
const faviconKnows = (index) => index < COMPANIES.length - 4;

/** The employer whose slug appears in the posting link, or -1. */
function employerOf(postingUrl) {
  let url;
  try {
    url = new URL(postingUrl);
  } catch {
    return -1;
  }
  const text = `${url.hostname}${url.pathname}${url.search}`.toLowerCase();
  return slugs.findIndex((slug) => text.includes(slug));
}

export async function startLogoServices({ host = '127.0.0.1', extractPort = 0, faviconPort = 0, log = process.env.TESTKIT_LOG === '1' } = {}) {
  const requests = { extract: 0, favicon: 0 };
  let extractionUrl = '';
  const extraction = await startHttpServer({
    host,
    port: extractPort,
    log,
    handle: ({ method, path, url }) => {
      if (method !== 'GET') return json(405, { error: 'method not allowed' });
      const logo = /^\/logos\/(\d+)\.png$/.exec(path);
      if (logo && Number(logo[1]) < COMPANIES.length) return png(Number(logo[1]));
      if (path !== '/api/extract') return json(404, { error: 'not found' });
      requests.extract += 1;
      const target = url.searchParams.get('url');
      if (!target) return json(400, { success: false, error: 'url is required' });
      const index = employerOf(target);
      if (index < 0) return json(422, { success: false, error: 'could not read that posting' });
      const company = { name: COMPANIES[index] };
      if (extractionKnows(index)) company.logo_url = `${extractionUrl}/logos/${index}.png`;
      return json(200, { success: true, data: { job: { url: target, company } } });
    },
  });
  extractionUrl = extraction.url;
  const favicon = await startHttpServer({
    host,
    port: faviconPort,
    log,
    handle: ({ method, path, url }) => {
      if (method !== 'GET' || path !== '/s2/favicons') return json(404, { error: 'not found' });
      requests.favicon += 1;
      const domain = (url.searchParams.get('domain') ?? '').toLowerCase();
      const index = slugs.findIndex((slug) => `${slug}.com` === domain);
      return index >= 0 && faviconKnows(index) ? png(index) : { status: 404, headers: { 'content-type': 'text/plain' }, body: 'no icon' };
    },
  });
  return {
    extractionUrl: extraction.url,
    faviconUrl: favicon.url,
    requests,
    async stop() {
      await extraction.close();
      await favicon.close();
    },
  };
}
