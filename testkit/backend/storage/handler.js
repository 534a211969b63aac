// File storage over HTTP: upload, download, signed addresses, listing and
// removal in the two buckets. Access follows the storage row rules, checked
// in the database as the caller.
import { createHash } from 'node:crypto';
import { withClaims } from '../db/session.js';
import { signJwt, verifyJwt } from '../auth/jwt.js';
import { resolveCredentials, CredentialError } from '../http/credentials.js';

const JSON_TYPE = 'application/json; charset=utf-8';
const reply = (status, value) => ({ status, headers: { 'content-type': JSON_TYPE }, body: JSON.stringify(value) });
const fail = (status, error, message) => reply(status, { statusCode: String(status), error, message });

function splitBucketPath(rest) {
  const slash = rest.indexOf('/');
  if (slash <= 0) return { bucket: rest, name: '' };
  return { bucket: rest.slice(0, slash), name: decodeURIComponent(rest.slice(slash + 1)) };
}

const validName = (name) => name.length > 0 && name.length <= 1024 && !name.split('/').some((s) => s === '' || s === '.' || s === '..');

async function fileFromRequest(request) {
  const type = request.headers['content-type'] ?? 'application/octet-stream';
  if (type.startsWith('multipart/form-data')) {
    const form = await new Request('http://local/', { method: 'POST', headers: { 'content-type': type }, body: request.body }).formData();
    for (const [, value] of form) {
      if (typeof value === 'object' && value !== null && 'arrayBuffer' in value) {
        return { bytes: Buffer.from(await value.arrayBuffer()), mime: value.type || 'application/octet-stream', cacheControl: form.get('cacheControl') };
      }
    }
    return null;
  }
  return { bytes: request.body, mime: type.split(';')[0].trim(), cacheControl: null };
}

function objectMetadata(bytes, mime, cacheControl) {
  return {
    eTag: `"${createHash('md5').update(bytes).digest('hex')}"`,
    size: bytes.length,
    mimetype: mime,
    cacheControl: `max-age=${cacheControl ?? 3600}`,
    lastModified: new Date().toISOString(),
    contentLength: bytes.length,
    httpStatusCode: 200,
  };
}

const iso = (v) => (v instanceof Date ? v.toISOString() : v);

export function createStorageHandler({ db, keys }) {
  const asCaller = (auth, work) => withClaims(db, auth, work);

  async function bucketRow(tx, id) {
    return (await tx.query('select id, public, file_size_limit, allowed_mime_types from storage.buckets where id = $1', [id])).rows[0] ?? null;
  }

  async function upload(request, auth, rest, method) {
    const { bucket, name } = splitBucketPath(rest);
    if (!validName(name)) return fail(400, 'InvalidKey', `Invalid key: ${name}`);
    const file = await fileFromRequest(request);
    if (!file) return fail(400, 'invalid_request', 'No file found in the request');
    const upsert = method === 'PUT' || request.headers['x-upsert'] === 'true';
    try {
      return await asCaller(auth, async (tx) => {
        const b = await bucketRow(tx, bucket);
        if (!b) return fail(404, 'Bucket not found', 'Bucket not found');
        if (b.file_size_limit !== null && file.bytes.length > Number(b.file_size_limit)) {
          return fail(413, 'Payload too large', 'The object exceeded the maximum allowed size');
        }
        if (b.allowed_mime_types && !b.allowed_mime_types.includes(file.mime)) {
          return fail(415, 'invalid_mime_type', `mime type ${file.mime} is not supported`);
        }
        const meta = JSON.stringify(objectMetadata(file.bytes, file.mime, file.cacheControl));
        const existing = (await tx.query('select id from storage.objects where bucket_id = $1 and name = $2', [bucket, name])).rows[0];
        if (existing && !upsert) return fail(409, 'Duplicate', 'The resource already exists');
        if (!existing && method === 'PUT') return fail(404, 'not_found', 'Object not found');
        const row = existing
          ? (await tx.query(`update storage.objects set content = $3, metadata = $4::jsonb, updated_at = now()
                              where bucket_id = $1 and name = $2 returning id`, [bucket, name, file.bytes, meta])).rows[0]
          : (await tx.query(`insert into storage.objects (bucket_id, name, owner, content, metadata)
                              values ($1, $2, $3, $4, $5::jsonb) returning id`, [bucket, name, auth.claims.sub ?? null, file.bytes, meta])).rows[0];
        if (!row) return fail(403, 'Unauthorized', 'new row violates row-level security policy');
        return reply(200, { Id: row.id, Key: `${bucket}/${name}` });
      });
    } catch (err) {
      if (err?.code === '42501') return fail(403, 'Unauthorized', 'new row violates row-level security policy');
      throw err;
    }
  }

  async function readObject(auth, bucket, name) {
    return asCaller(auth, async (tx) => (await tx.query(
      'select id, content, metadata, created_at, updated_at from storage.objects where bucket_id = $1 and name = $2',
      [bucket, name])).rows[0] ?? null);
  }

  function fileReply(row, method) {
    const meta = row.metadata ?? {};
    return {
      status: 200,
      headers: {
        'content-type': meta.mimetype ?? 'application/octet-stream',
        'content-length': String(row.content.length),
        'cache-control': meta.cacheControl ?? 'no-cache',
        etag: meta.eTag ?? '',
        'last-modified': new Date(row.updated_at).toUTCString(),
      },
      body: method === 'HEAD' ? '' : Buffer.from(row.content),
    };
  }

  async function download(request, auth, rest) {
    const { bucket, name } = splitBucketPath(rest);
    const row = await readObject(auth, bucket, name);
    return row ? fileReply(row, request.method) : fail(404, 'not_found', 'Object not found');
  }

  async function info(auth, rest) {
    const { bucket, name } = splitBucketPath(rest);
    const row = await readObject(auth, bucket, name);
    if (!row) return fail(404, 'not_found', 'Object not found');
    const meta = row.metadata ?? {};
    return reply(200, {
      id: row.id, name, bucket_id: bucket, version: null, size: meta.size, content_type: meta.mimetype,
      cache_control: meta.cacheControl, etag: meta.eTag, metadata: {}, created_at: iso(row.created_at),
      last_modified: iso(row.updated_at),
    });
  }

  function signedPath(bucket, name, expiresIn) {
    const token = signJwt({ url: `${bucket}/${name}`, iat: Math.floor(Date.now() / 1000), exp: Math.floor(Date.now() / 1000) + expiresIn }, keys.jwtSecret);
    return `/object/sign/${bucket}/${name.split('/').map(encodeURIComponent).join('/')}?token=${token}`;
  }

  async function sign(request, auth, rest) {
    let body;
    try { body = JSON.parse(request.body.toString('utf8') || '{}'); } catch { return fail(400, 'invalid_json', 'Invalid JSON body'); }
    const expiresIn = Number(body.expiresIn);
    if (!Number.isFinite(expiresIn) || expiresIn <= 0) return fail(400, 'invalid_request', 'expiresIn must be a positive number');
    const { bucket, name } = splitBucketPath(rest);
    if (!name) {
      const paths = Array.isArray(body.paths) ? body.paths.map(String) : [];
      const out = [];
      for (const p of paths) {
        const row = await readObject(auth, bucket, p);
        out.push(row ? { error: null, path: p, signedURL: signedPath(bucket, p, Math.floor(expiresIn)) } : { error: 'Either the object does not exist or you do not have access to it', path: p, signedURL: null });
      }
      return reply(200, out);
    }
    const row = await readObject(auth, bucket, name);
    if (!row) return fail(404, 'not_found', 'Object not found');
    return reply(200, { signedURL: signedPath(bucket, name, Math.floor(expiresIn)) });
  }

  async function fromSignedUrl(request, rest) {
    const { bucket, name } = splitBucketPath(rest);
    let claims;
    try {
      claims = verifyJwt(request.url.searchParams.get('token') ?? '', keys.jwtSecret);
    } catch (err) {
      return fail(400, 'InvalidJWT', err.reason === 'expired' ? 'jwt expired' : 'invalid signature');
    }
    if (claims.url !== `${bucket}/${name}`) return fail(400, 'InvalidSignature', 'The url do not match the signature');
    const row = await readObject({ role: 'service_role', claims: { role: 'service_role' } }, bucket, name);
    return row ? fileReply(row, request.method) : fail(404, 'not_found', 'Object not found');
  }

  async function list(request, auth, bucket) {
    let body;
    try { body = JSON.parse(request.body.toString('utf8') || '{}'); } catch { return fail(400, 'invalid_json', 'Invalid JSON body'); }
    const prefix = String(body.prefix ?? '').replace(/^\/+|\/+$/g, '');
    const limit = Math.min(Math.max(Number(body.limit ?? 100), 0), 1000);
    const offset = Math.max(Number(body.offset ?? 0), 0);
    const search = String(body.search ?? '').toLowerCase();
    const column = ['name', 'created_at', 'updated_at', 'last_accessed_at'].includes(body.sortBy?.column) ? body.sortBy.column : 'name';
    const descending = String(body.sortBy?.order ?? 'asc').toLowerCase() === 'desc';
    const rows = await asCaller(auth, async (tx) => (await tx.query(
      `select id, name, metadata, created_at, updated_at, last_accessed_at from storage.objects
        where bucket_id = $1 and ($2 = '' or name like $2 || '/%')`, [bucket, prefix])).rows);
    const entries = new Map();
    for (const r of rows) {
      const relative = prefix ? r.name.slice(prefix.length + 1) : r.name;
      const [head, ...more] = relative.split('/');
      if (search && !head.toLowerCase().includes(search)) continue;
      if (more.length) {
        if (!entries.has(head)) entries.set(head, { name: head, id: null, updated_at: null, created_at: null, last_accessed_at: null, metadata: null });
      } else {
        entries.set(head, { name: head, id: r.id, updated_at: iso(r.updated_at), created_at: iso(r.created_at), last_accessed_at: iso(r.last_accessed_at), metadata: r.metadata });
      }
    }
    const sorted = [...entries.values()].sort((a, b) => {
      const av = a[column] ?? '';
      const bv = b[column] ?? '';
      return (av < bv ? -1 : av > bv ? 1 : 0) * (descending ? -1 : 1);
    });
    return reply(200, sorted.slice(offset, offset + limit));
  }

  async function remove(request, auth, bucket) {
    let body;
    try { body = JSON.parse(request.body.toString('utf8') || '{}'); } catch { return fail(400, 'invalid_json', 'Invalid JSON body'); }
    const prefixes = Array.isArray(body.prefixes) ? body.prefixes.map(String) : [];
    const removed = await asCaller(auth, async (tx) => (await tx.query(
      `delete from storage.objects where bucket_id = $1 and name = any($2::text[])
        returning id, bucket_id, name, owner, metadata, created_at, updated_at, last_accessed_at`,
      [bucket, `{${prefixes.map((p) => `"${p.replace(/["\\]/g, '\\$&')}"`).join(',')}}`])).rows);
    return reply(200, removed.map((r) => ({ ...r, created_at: iso(r.created_at), updated_at: iso(r.updated_at), last_accessed_at: iso(r.last_accessed_at) })));
  }

  async function listBuckets(auth) {
    const rows = await asCaller(auth, async (tx) => (await tx.query('select id, public, file_size_limit, allowed_mime_types, created_at from storage.buckets order by id')).rows);
    return reply(200, rows.map((b) => ({ id: b.id, name: b.id, public: b.public, file_size_limit: b.file_size_limit === null ? null : Number(b.file_size_limit), allowed_mime_types: b.allowed_mime_types, created_at: iso(b.created_at), updated_at: iso(b.created_at) })));
  }

  return async function handleStorage(request) {
    const sub = request.path.replace(/^\/storage\/v1/, '');
    const { method } = request;
    // Public objects and signed addresses need no key: browsers load them directly.
    let m = /^\/object\/public\/(.+)$/.exec(sub);
    if (m && (method === 'GET' || method === 'HEAD')) {
      const { bucket } = splitBucketPath(m[1]);
      const isPublic = await withClaims(db, { role: 'anon', claims: { role: 'anon' } }, async (tx) => (await bucketRow(tx, bucket))?.public);
      if (!isPublic) return fail(400, 'not_found', 'Bucket not found');
      return download(request, { role: 'anon', claims: { role: 'anon' } }, m[1]);
    }
    m = /^\/object\/sign\/(.+)$/.exec(sub);
    if (m && (method === 'GET' || method === 'HEAD')) return fromSignedUrl(request, m[1]);

    let auth;
    try {
      auth = resolveCredentials(request.headers, request.url, keys);
    } catch (err) {
      if (err instanceof CredentialError) return fail(err.status === 401 ? 400 : err.status, 'Unauthorized', err.body.message);
      throw err;
    }
    if (sub === '/bucket' && method === 'GET') return listBuckets(auth);
    if ((m = /^\/object\/list\/([^/]+)$/.exec(sub)) && method === 'POST') return list(request, auth, m[1]);
    if ((m = /^\/object\/sign\/(.+)$/.exec(sub)) && method === 'POST') return sign(request, auth, m[1]);
    if ((m = /^\/object\/info\/(?:authenticated\/)?(.+)$/.exec(sub)) && method === 'GET') return info(auth, m[1]);
    if ((m = /^\/object\/authenticated\/(.+)$/.exec(sub)) && (method === 'GET' || method === 'HEAD')) return download(request, auth, m[1]);
    if ((m = /^\/object\/([^/]+)$/.exec(sub)) && method === 'DELETE') return remove(request, auth, m[1]);
    if ((m = /^\/object\/(.+)$/.exec(sub))) {
      if (method === 'POST' || method === 'PUT') return upload(request, auth, m[1], method);
      if (method === 'GET' || method === 'HEAD') return download(request, auth, m[1]);
    }
    return fail(404, 'not_found', `no route ${method} ${sub}`);
  };
}

