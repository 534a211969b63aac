// Starts the stand-in of the service's cloud server: health, batches and
// transfer chunks, cancel and resume, paged run manifests, artifacts (409
// when the file changed since the manifest) and the observer page. Every
// request but the observer page and the test routes carries a bearer token
// that the local backend must accept, and the candidate must be visible to
// that user there. Test routes arrange faults: a wrong artifact digest, a
// slow reply, an error status.
import { startHttpServer, json } from '../backend/http/server.js';
import { STAGES, batchIsActive, cancelBatch, newJob, publicBatch, resumeBatch, tick } from './jobLife.js';
import { manifestPage } from './manifest.js';
import { runArtifacts } from './runFiles.js';
import { createFaults } from './faults.js';
import { observerPage } from './observer.js';

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const fail = (status, error) => json(status, { error });

const DEFAULT_HEALTH = {
  artifact_sync: true,
  max_lanes: 4,
  max_transfer_jobs: 1000,
  observer_web: true,
  delegated_dry_runs: true,
  delegated_execution: true,
};

function parseBody(request) {
  if (!request.body.length) return {};
  try {
    const value = JSON.parse(request.body.toString('utf8'));
    return value && typeof value === 'object' && !Array.isArray(value) ? value : null;
  } catch {
    return null;
  }
}

export async function startCloud({ port = 0, host = '127.0.0.1', backend, tickMs = 400, screenshotPage = 2, log = process.env.TESTKIT_LOG === '1' } = {}) {
  if (!backend?.url || !backend?.anonKey) throw new Error('startCloud needs the backend (its url and anonKey)');
  const batches = new Map();
  const cancelledIds = new Set();
  const faults = createFaults();
  let health = { ...DEFAULT_HEALTH };
  const users = new Map();
  const access = new Map();

  const backendGet = (path, token) => fetch(`${backend.url}${path}`, { headers: { apikey: backend.anonKey, authorization: `Bearer ${token}` } });

  async function userOf(request) {
    const header = request.headers.authorization ?? '';
    const token = /^Bearer (\S+)$/.exec(header)?.[1];
    if (!token) return null;
    const known = users.get(token);
    if (known && known.until > Date.now()) return { id: known.id, token };
    const res = await backendGet('/auth/v1/user', token).catch(() => null);
    if (!res?.ok) return null;
    const user = await res.json();
    users.set(token, { id: user.id, until: Date.now() + 30_000 });
    return { id: user.id, token };
  }

  // The candidate's profile must be readable by the user under the backend's row rules.
  async function mayServe(user, candidate) {
    if (user.id === candidate) return true;
    const key = `${user.id}:${candidate}`;
    const known = access.get(key);
    if (known && known.until > Date.now()) return known.allowed;
    const res = await backendGet(`/rest/v1/candidate_profiles?select=user_id&user_id=eq.${encodeURIComponent(candidate)}`, user.token).catch(() => null);
    const rows = res?.ok ? await res.json() : [];
    const allowed = Array.isArray(rows) && rows.length > 0;
    access.set(key, { allowed, until: Date.now() + 30_000 });
    return allowed;
  }

  const capacity = () => {
    const running = [...batches.values()].flatMap((b) => b.jobs).filter((j) => j.status === 'running').length;
    const queued = [...batches.values()].flatMap((b) => b.jobs).filter((j) => j.status === 'queued').length;
    return { available_lanes: Math.max(0, 12 - running), available_queue_slots: Math.max(0, 500 - queued) };
  };

  function createBatch(user, chunk) {
    if (!chunk || typeof chunk.batch_id !== 'string' || !UUID.test(chunk.batch_id)) return fail(400, 'batch_id must be a UUID');
    if (typeof chunk.candidate_user_id !== 'string' || !UUID.test(chunk.candidate_user_id)) return fail(400, 'candidate_user_id must be a UUID');
    if (!Array.isArray(chunk.jobs) || chunk.jobs.length < 1 || chunk.jobs.length > 20) return fail(400, 'a chunk carries 1 to 20 jobs');
    if (chunk.jobs.some((j) => !j || typeof j.url !== 'string' || !/^https?:\/\//.test(j.url))) return fail(400, 'every job needs an http(s) url');
    const existing = batches.get(chunk.batch_id);
    if (existing) {
      if (existing.owner !== user.id) return fail(403, 'This batch belongs to another account.');
      return json(200, { batch: publicBatch(existing) });
    }
    const maxLanes = Number.isInteger(health.max_lanes) && health.max_lanes > 0 ? health.max_lanes : 1;
    const lanes = Number.isInteger(chunk.lanes) && chunk.lanes > 0 ? Math.min(chunk.lanes, maxLanes) : 1;
    const dryRun = chunk.dry_run === true;
    const batch = {
      id: chunk.batch_id,
      owner: user.id,
      candidate_user_id: chunk.candidate_user_id,
      dry_run: dryRun,
      created_at: new Date().toISOString(),
      lanes,
      transfer_id: typeof chunk.transfer_id === 'string' ? chunk.transfer_id : undefined,
      jobs: chunk.jobs.map((j) => newJob(j, dryRun)),
    };
    if (cancelledIds.has(batch.id)) cancelBatch(batch);
    batches.set(batch.id, batch);
    return json(200, { batch: publicBatch(batch) });
  }

  function runOf(user, batchId, runId) {
    const batch = batches.get(batchId);
    if (!batch || batch.owner !== user.id) return { missing: fail(404, 'Batch not found.') };
    const job = batch.jobs.find((j) => j.id === runId);
    if (!job) return { missing: fail(404, 'Run not found.') };
    return { batch, job };
  }

  async function api(request, user) {
    const parts = request.path.split('/').filter(Boolean).slice(1);
    const query = request.url.searchParams;
    if (request.method === 'GET' && parts.length === 1 && parts[0] === 'health') {
      return json(200, { ...health, capacity: health.capacity === undefined ? capacity() : health.capacity });
    }
    if (parts[0] !== 'batches') return fail(404, 'Not found.');
    if (parts.length === 1 && request.method === 'GET') {
      const candidate = query.get('candidate') ?? '';
      if (!(await mayServe(user, candidate))) return fail(403, 'This candidate is not available to this account.');
      const list = [...batches.values()].filter((b) => b.owner === user.id && b.candidate_user_id === candidate);
      list.sort((a, b) => (a.created_at < b.created_at ? 1 : -1));
      return json(200, { batches: list.map((b) => publicBatch(b, query.get('summary') === '1')) });
    }
    const body = request.method === 'POST' ? parseBody(request) : {};
    if (body === null) return fail(400, 'The request body must be a JSON object.');
    if (parts.length === 1 && request.method === 'POST') {
      if (typeof body.candidate_user_id === 'string' && !(await mayServe(user, body.candidate_user_id))) {
        return fail(403, 'This candidate is not available to this account.');
      }
      return createBatch(user, body);
    }
    const batchId = parts[1];
    if (parts.length === 3 && request.method === 'POST' && parts[2] === 'cancel') {
      const batch = batches.get(batchId);
      if (!batch) {
        if (!UUID.test(batchId ?? '')) return fail(400, 'batch id must be a UUID');
        cancelledIds.add(batchId);
        return json(200, { batch: { id: batchId, owner: user.id, candidate_user_id: body.candidate_user_id ?? null, dry_run: false, created_at: new Date().toISOString(), jobs: [] } });
      }
      if (batch.owner !== user.id) return fail(403, 'This batch belongs to another account.');
      cancelBatch(batch);
      return json(200, { batch: publicBatch(batch) });
    }
    if (parts.length === 3 && request.method === 'POST' && parts[2] === 'resume') {
      const batch = batches.get(batchId);
      if (!batch || batch.owner !== user.id) return fail(404, 'Batch not found.');
      resumeBatch(batch);
      return json(200, { batch: publicBatch(batch) });
    }
    if (parts.length === 5 && parts[2] === 'runs' && request.method === 'GET') {
      const { batch, job, missing } = runOf(user, batchId, parts[3]);
      if (missing) return missing;
      const artifacts = runArtifacts(batch, job);
      if (parts[4] === 'manifest') {
        const { page, error } = manifestPage({ batch, job, artifacts, query, screenshotPage });
        return error ? fail(400, error) : json(200, page);
      }
      if (parts[4] === 'artifacts') {
        const artifact = artifacts.find((a) => a.path === query.get('path'));
        if (!artifact) return fail(404, 'Artifact not found.');
        if (artifact.sha256 !== query.get('sha256')) return fail(409, 'Artifact changed since the manifest.');
        const bytes = faults.tamper(artifact.path, artifact.bytes);
        return { status: 200, headers: { 'content-type': 'application/octet-stream', 'content-length': String(bytes.length) }, body: bytes };
      }
    }
    return fail(404, 'Not found.');
  }

  function testRoute(request) {
    const body = parseBody(request) ?? {};
    if (request.path === '/__test/faults' && request.method === 'POST') return json(200, faults.add(body));
    if (request.path === '/__test/faults' && request.method === 'DELETE') return json(200, faults.clear());
    if (request.path === '/__test/health' && request.method === 'POST') {
      health = body.reset ? { ...DEFAULT_HEALTH } : { ...health, ...body };
      return json(200, health);
    }
    if (request.path === '/__test/tick' && request.method === 'POST') {
      for (let i = 0; i < (Number(body.times) || 1); i++) tick(batches);
      return json(200, { ok: true });
    }
    if (request.path === '/__test/batches' && request.method === 'GET') return json(200, [...batches.values()].map((b) => publicBatch(b)));
    return json(404, { message: 'unknown test route' });
  }

  const timer = tickMs > 0 ? setInterval(() => tick(batches), tickMs) : null;
  timer?.unref();

  const http = await startHttpServer({
    host,
    port,
    log,
    handle: async (request) => {
      if (request.path.startsWith('/__test/')) return testRoute(request);
      if (request.path === '/observer/' && request.method === 'GET') return observerPage(request.url.searchParams.get('candidate'));
      const fault = faults.take(request);
      if (fault?.delayMs) await new Promise((done) => setTimeout(done, fault.delayMs));
      if (fault?.status) return json(fault.status, fault.body ?? { error: fault.error ?? 'Cloud server error.' });
      if (fault?.raw !== undefined) return { status: 200, headers: { 'content-type': 'text/html' }, body: fault.raw };
      if (!request.path.startsWith('/v1/')) return fail(404, 'Not found.');
      const user = await userOf(request);
      if (!user) return fail(401, 'Sign in again to use the cloud worker.');
      return api(request, user);
    },
  });
  return {
    url: http.url,
    batches,
    stages: STAGES,
    tick: () => tick(batches),
    batchIsActive,
    stop: async () => {
      if (timer) clearInterval(timer);
      await http.close();
    },
  };
}
