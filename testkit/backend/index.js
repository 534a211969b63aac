// Starts the local stand-in of the hosted backend: sign-in, table API and
// procedures, storage, server functions and live row changes, over one
// in-memory Postgres, on 127.0.0.1.
import { openDatabase } from './db/open.js';
import { createDispatcher } from './app.js';
import { createAuthHandler } from './auth/handler.js';
import { createAuthStore } from './auth/store.js';
import { createFaults } from './faults.js';
import { createOutages } from './outages.js';
import { createFunctionsHandler } from './functions/handler.js';
import { startHttpServer } from './http/server.js';
import { projectKeys } from './keys.js';
import { createMailOutbox } from './mail-outbox.js';
import { createRealtime } from './realtime/server.js';
import { createRestHandler } from './rest/handler.js';
import { loadSchemaCache } from './rest/schema-cache.js';
import { seedBoardBench } from './seed/boardBench.js';
import { seedDemo } from './seed/demo.js';
import { seedPartners } from './seed/partners.js';
import { seedPlatform } from './seed/platform.js';
import { seedReference } from './seed/reference.js';
import { createStorageHandler } from './storage/handler.js';

export async function startBackend(options = {}) {
  const {
    port = 0,
    host = '127.0.0.1',
    // true: the demo; 'platform': a partner platform's logins only; false: none.
    seed = true,
    // The partner platform's {url, anonKey} (or a promise of it), listed as Northwind's
    // staffing connection.
    staffingPlatform = null,
    // A number: also seed a candidate with that many matches (the board's benchmark).
    benchBoard = 0,
    accessTokenTtl = 3600,
    linkTtl = 3600,
    callbackBase = 'pelbrook://auth/callback',
    now = Date.now(),
    log = process.env.TESTKIT_LOG === '1',
  } = options;
  const keys = projectKeys(options);
  const db = await openDatabase();
  const outbox = createMailOutbox();
  const faults = createFaults();
  const outages = createOutages();
  let dispatch = null;
  let realtime = null;

  const http = await startHttpServer({
    host,
    port,
    log,
    handle: (request) => dispatch(request),
    onUpgrade: (req, socket, head) => {
      if (!realtime?.handleUpgrade(req, socket, head)) socket.destroy();
    },
  });

  try {
    await seedReference(db);
    let demo = { accounts: [] };
    if (seed === 'platform') {
      demo = { accounts: await seedPlatform(db, { now }) };
    } else if (seed) {
      demo = await seedDemo(db, { now, baseUrl: http.url });
      const partners = await seedPartners(db, { now, staffingPlatform });
      demo.accounts.push(...partners.map(({ email, password, role, id }) => ({ email, password, role, user_id: id })));
      if (benchBoard > 0) demo.accounts.push(await seedBoardBench(db, { now, matches: benchBoard }));
    }
    const cache = await loadSchemaCache(db);
    const store = createAuthStore(db);
    realtime = createRealtime({ db, cache, keys });
    await realtime.ready;
    dispatch = createDispatcher({
      keys,
      faults,
      outages,
      outbox,
      services: {
        rest: createRestHandler({ db, cache }),
        auth: createAuthHandler({
          store,
          outbox,
          settings: { jwtSecret: keys.jwtSecret, accessTokenTtl, linkTtl, issuer: `${http.url}/auth/v1`, callbackBase },
        }),
        storage: createStorageHandler({ db, keys }),
        functions: createFunctionsHandler({ db, keys }),
      },
    });
    let stopped = false;
    return {
      url: http.url,
      anonKey: keys.anonKey,
      serviceKey: keys.serviceKey,
      jwtSecret: keys.jwtSecret,
      accounts: demo.accounts,
      db,
      faults,
      outages,
      outbox,
      async stop() {
        if (stopped) return;
        stopped = true;
        await realtime.close();
        await http.close();
        await db.close();
      },
    };
  } catch (err) {
    await http.close();
    await db.close();
    throw err;
  }
}
