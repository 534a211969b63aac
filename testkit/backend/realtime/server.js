// Live row changes over the phoenix channel protocol that the realtime
// client speaks: join with postgres_changes bindings, heartbeats, token
// updates, leave, and change pushes filtered by binding and row access.
import { WebSocketServer } from 'ws';
import { withClaims } from '../db/session.js';
import { credentialsForToken, isProjectKey } from '../http/credentials.js';
import { parseChangeFilter, rowPasses } from './filter.js';

const encoders = {
  '1.0.0': {
    decode: (text) => JSON.parse(text),
    encode: (m) => JSON.stringify(m),
  },
  '2.0.0': {
    decode: (text) => {
      const [join_ref, ref, topic, event, payload] = JSON.parse(text);
      return { join_ref, ref, topic, event, payload };
    },
    encode: (m) => JSON.stringify([m.join_ref ?? null, m.ref ?? null, m.topic, m.event, m.payload]),
  },
};

const changeType = (t) => (t.endsWith('[]') ? `_${t.slice(0, -2)}` : t);

export function createRealtime({ db, cache, keys }) {
  const wss = new WebSocketServer({ noServer: true });
  const sockets = new Set();
  let nextBindingId = 1000;

  function send(conn, msg) {
    if (conn.ws.readyState === conn.ws.OPEN) conn.ws.send(conn.codec.encode(msg));
  }

  function authFor(token) {
    try {
      return credentialsForToken(token, keys);
    } catch (err) {
      return { error: err.body?.message ?? 'invalid token' };
    }
  }

  function join(conn, msg) {
    const config = msg.payload?.config ?? {};
    const auth = authFor(msg.payload?.access_token ?? conn.apikey);
    const reply = (status, response) => send(conn, { join_ref: msg.join_ref, ref: msg.ref, topic: msg.topic, event: 'phx_reply', payload: { status, response } });
    if (auth.error) return reply('error', { reason: auth.error });
    const bindings = [];
    for (const b of config.postgres_changes ?? []) {
      let filter;
      try {
        filter = parseChangeFilter(b.filter);
      } catch (err) {
        return reply('error', { reason: `Unable to subscribe to changes with given parameters: ${err.message}` });
      }
      const schema = b.schema ?? 'public';
      if (schema !== 'public' && schema !== '*') return reply('error', { reason: `schema ${schema} is not exposed` });
      if (b.table && b.table !== '*' && !cache.tables.has(b.table)) return reply('error', { reason: `table ${b.table} does not exist` });
      bindings.push({ id: nextBindingId++, event: b.event ?? '*', schema: b.schema, table: b.table, filter: b.filter, parsed: filter });
    }
    conn.channels.set(msg.topic, { joinRef: msg.join_ref, auth, bindings, broadcast: config.broadcast ?? {} });
    reply('ok', { postgres_changes: bindings.map(({ id, event, schema, table, filter }) => ({ id, event, schema, table, filter })) });
    if (bindings.length) {
      send(conn, { join_ref: msg.join_ref, ref: null, topic: msg.topic, event: 'system', payload: {
        channel: msg.topic.replace(/^realtime:/, ''), extension: 'postgres_changes', message: 'Subscribed to PostgreSQL', status: 'ok',
      } });
    }
    return undefined;
  }

  function onMessage(conn, text) {
    let msg;
    try {
      msg = conn.codec.decode(String(text));
    } catch {
      return;
    }
    const ok = (payload = {}) => send(conn, { join_ref: msg.join_ref, ref: msg.ref, topic: msg.topic, event: 'phx_reply', payload: { status: 'ok', response: payload } });
    if (msg.topic === 'phoenix' && msg.event === 'heartbeat') return ok();
    switch (msg.event) {
      case 'phx_join': return join(conn, msg);
      case 'phx_leave':
        conn.channels.delete(msg.topic);
        ok();
        return send(conn, { join_ref: msg.join_ref, ref: msg.join_ref, topic: msg.topic, event: 'phx_close', payload: {} });
      case 'access_token': {
        const channel = conn.channels.get(msg.topic);
        const auth = authFor(msg.payload?.access_token);
        if (channel && !auth.error) channel.auth = auth;
        return ok();
      }
      case 'broadcast': {
        for (const other of sockets) {
          const ch = other.channels.get(msg.topic);
          if (!ch || (other === conn && !ch.broadcast.self)) continue;
          send(other, { join_ref: ch.joinRef, ref: null, topic: msg.topic, event: 'broadcast', payload: msg.payload });
        }
        return conn.channels.get(msg.topic)?.broadcast.ack ? ok() : undefined;
      }
      default: return ok();
    }
  }

  async function visible(auth, table, row) {
    if (auth.role === 'service_role') return true;
    return withClaims(db, auth, async (tx) => (await tx.query('select realtime.visible($1, $2::jsonb) as ok', [table, JSON.stringify(row)])).rows[0].ok);
  }

  async function deliver(changeId) {
    const change = (await db.query('delete from realtime.changes where id = $1 returning *', [Number(changeId)])).rows[0];
    if (!change) return;
    const row = change.change_type === 'DELETE' ? change.old_record : change.record;
    const columns = [...(cache.tables.get(change.table_name)?.columns.values() ?? [])].map((c) => ({ name: c.name, type: changeType(c.type) }));
    const data = {
      schema: 'public', table: change.table_name, commit_timestamp: new Date(change.commit_timestamp).toISOString(),
      type: change.change_type, record: change.record ?? {}, old_record: change.old_record ?? {}, columns, errors: null,
    };
    for (const conn of sockets) {
      for (const [topic, channel] of conn.channels) {
        const ids = channel.bindings.filter((b) => (!b.table || b.table === '*' || b.table === change.table_name)
          && (b.event === '*' || b.event === change.change_type)
          && rowPasses(b.parsed, row)).map((b) => b.id);
        if (!ids.length) continue;
        if (!(await visible(channel.auth, change.table_name, row))) continue;
        send(conn, { join_ref: channel.joinRef, ref: null, topic, event: 'postgres_changes', payload: { ids, data } });
      }
    }
  }

  let queue = Promise.resolve();
  let unlisten = null;
  const ready = db.listen('realtime_changes', (id) => {
    queue = queue.then(() => deliver(id)).catch((err) => process.stderr.write(`[testkit] change delivery failed: ${err.message}\n`));
  }).then((stop) => { unlisten = stop; });

  return {
    ready,
    handleUpgrade(req, socket, head) {
      const url = new URL(req.url, 'http://local');
      if (url.pathname !== '/realtime/v1/websocket') return false;
      const apikey = url.searchParams.get('apikey');
      if (!apikey || !isProjectKey(apikey, keys)) {
        socket.end('HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n');
        return true;
      }
      const codec = encoders[url.searchParams.get('vsn') ?? '1.0.0'] ?? encoders['1.0.0'];
      wss.handleUpgrade(req, socket, head, (ws) => {
        const conn = { ws, codec, apikey, channels: new Map() };
        sockets.add(conn);
        ws.on('message', (data) => onMessage(conn, data));
        ws.on('close', () => sockets.delete(conn));
        ws.on('error', () => sockets.delete(conn));
      });
      return true;
    },
    async close() {
      for (const conn of sockets) conn.ws.terminate();
      sockets.clear();
      await ready;
      if (unlisten) await unlisten();
      await queue;
      wss.close();
    },
  };
}
