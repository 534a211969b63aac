// Routes one request to the service that answers it, after any fault a test
// arranged and the project-key check.
import { CredentialError, resolveCredentials } from './http/credentials.js';
import { json } from './http/server.js';

function testRoute(request, { faults, outages, outbox }) {
  if (request.path === '/__test/outages' && request.method === 'POST') {
    try {
      return json(201, outages.add(JSON.parse(request.body.toString('utf8') || '{}')));
    } catch (err) {
      return json(400, { message: err.message });
    }
  }
  if (request.path === '/__test/outages' && request.method === 'DELETE') {
    outages.clear();
    return { status: 204, headers: {}, body: '' };
  }
  if (request.path === '/__test/outages' && request.method === 'GET') return json(200, outages.list());
  if (request.path === '/__test/faults' && request.method === 'POST') {
    let fault;
    try {
      fault = faults.add(JSON.parse(request.body.toString('utf8') || '{}'));
    } catch (err) {
      return json(400, { message: err.message });
    }
    return json(201, fault);
  }
  if (request.path === '/__test/faults' && request.method === 'DELETE') {
    faults.clear();
    return { status: 204, headers: {}, body: '' };
  }
  if (request.path === '/__test/last-link' && request.method === 'GET') {
    const mail = outbox.last(request.url.searchParams.get('email'));
    return mail ? json(200, mail) : json(404, { message: 'no e-mail was sent to that address' });
  }
  if (request.path === '/__test/mail' && request.method === 'GET') return json(200, outbox.all());
  return json(404, { message: 'unknown test route' });
}

export function createDispatcher({ services, keys, faults, outages, outbox }) {
  return async function dispatch(request) {
    const fault = faults.take(request.method, request.path);
    if (fault) {
      if (fault.delayMs) await new Promise((r) => setTimeout(r, fault.delayMs));
      return json(fault.status, fault.body);
    }
    const outage = outages.match(request.method, request.path);
    if (outage) return json(outage.status, outage.body);
    if (request.path.startsWith('/__test/')) return testRoute(request, { faults, outages, outbox });
    if (request.path === '/' || request.path === '/health') return json(200, { status: 'ok' });
    if (request.path.startsWith('/storage/v1/')) return services.storage(request);
    if (request.path.startsWith('/functions/v1/')) return services.functions(request);

    const isAuth = request.path.startsWith('/auth/v1/');
    const isRest = request.path.startsWith('/rest/v1/');
    if (!isAuth && !isRest) return json(404, { message: 'not found' });
    let auth;
    try {
      auth = resolveCredentials(request.headers, request.url, keys);
    } catch (err) {
      if (!(err instanceof CredentialError)) throw err;
      // The sign-in service checks bearer tokens itself; only the key matters here.
      if (isAuth && err.body.code) auth = { role: 'anon', claims: { role: 'anon' }, token: null };
      else return json(err.status, err.body);
    }
    if (isAuth) {
      const apikey = request.headers.apikey ?? request.url.searchParams.get('apikey');
      if (apikey === keys.serviceKey) auth = { role: 'service_role', claims: { role: 'service_role' }, token: null };
      return services.auth({ ...request, auth });
    }
    return services.rest({ ...request, auth });
  };
}
