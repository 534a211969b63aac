// Server functions: `import-resume` reads an uploaded resume, and
// `normalize-role` maps typed text to a standard role title.
import { withClaims } from '../db/session.js';
import { resolveCredentials, CredentialError } from '../http/credentials.js';
import { isEmptyResume, parseResume } from './resume-parse.js';
import { resumeText } from './resume-text.js';
import { cleanRoleText, isGenericRole, titleCase } from './role-words.js';

const reply = (status, value) => ({ status, headers: { 'content-type': 'application/json; charset=utf-8' }, body: JSON.stringify(value) });

function jsonBody(request) {
  try {
    const v = JSON.parse(request.body.toString('utf8') || '{}');
    return v && typeof v === 'object' && !Array.isArray(v) ? v : null;
  } catch {
    return null;
  }
}

export function createFunctionsHandler({ db, keys }) {
  async function importResume(auth, body) {
    const id = typeof body.document_id === 'string' ? body.document_id : '';
    if (!/^[0-9a-f-]{36}$/i.test(id)) return reply(400, { ok: false, error: 'document_id must be a document id' });
    const found = await withClaims(db, auth, async (tx) => {
      const doc = (await tx.query('select id, user_id, kind, bucket, storage_path, mime_type from public.candidate_documents where id = $1', [id])).rows[0];
      if (!doc) return { doc: null };
      if (!doc.storage_path) return { doc };
      const object = (await tx.query('select content, metadata from storage.objects where bucket_id = $1 and name = $2', [doc.bucket, doc.storage_path])).rows[0];
      return { doc, object };
    });
    if (!found.doc) return reply(404, { ok: false, error: 'That document was not found.' });
    if (!found.object) return reply(422, { ok: false, error: 'This document has no stored file to read.' });
    const mime = found.doc.mime_type ?? found.object.metadata?.mimetype;
    const text = await resumeText(found.object.content, mime);
    if (text === null) return reply(422, { ok: false, error: 'Only PDF, DOCX, plain text and Markdown resumes can be read here.' });
    const parsed = parseResume(text);
    if (isEmptyResume(parsed)) return reply(422, { ok: false, error: 'The resume could not be read.' });
    return reply(200, { ok: true, document_id: id, parsed });
  }

  async function normalizeRole(auth, body) {
    const text = cleanRoleText(body.text);
    if (!text) return reply(400, { ok: false, error: 'text is required' });
    if (isGenericRole(text)) {
      return reply(422, { ok: false, code: 'NOT_A_ROLE', error: 'That is not a job title.' });
    }
    const hit = await withClaims(db, auth, async (tx) => (await tx.query(
      `select slug, label, family, target_role from public.role_catalog
        where lower(label) = lower($1) or lower(target_role) = lower($1) or lower(slug) = lower($1)
        order by popularity desc limit 1`, [text])).rows[0]);
    if (hit) {
      return reply(200, { ok: true, role: { target: hit.target_role, label: hit.label, family: hit.family, via: 'catalog', note: null } });
    }
    const near = await withClaims(db, auth, async (tx) => (await tx.query(
      `select family from public.role_catalog
        where $1 ilike '%' || split_part(label, ' ', array_length(string_to_array(label, ' '), 1)) || '%'
        order by popularity desc limit 1`, [text])).rows[0]);
    const label = titleCase(text);
    return reply(200, { ok: true, role: { target: label, label, family: near?.family ?? null, via: 'ai_new', note: 'pending_review' } });
  }

  const routes = { 'import-resume': importResume, 'normalize-role': normalizeRole };

  return async function handleFunctions(request) {
    const name = request.path.replace(/^\/functions\/v1\/?/, '').split('/')[0];
    const fn = routes[name];
    if (!fn) return reply(404, { code: 'NOT_FOUND', message: 'Requested function was not found' });
    if (request.method !== 'POST') return reply(405, { code: 'METHOD_NOT_ALLOWED', message: 'Use POST' });
    let auth;
    try {
      auth = resolveCredentials(request.headers, request.url, keys);
    } catch (err) {
      if (err instanceof CredentialError) return reply(401, { code: 401, message: 'Invalid JWT' });
      throw err;
    }
    if (auth.role !== 'authenticated') return reply(401, { code: 401, message: 'Invalid JWT' });
    const body = jsonBody(request);
    if (!body) return reply(400, { ok: false, error: 'The request body must be a JSON object' });
    return fn(auth, body);
  };
}
