// Shared set-up for the tests: one backend per test file and supabase-js
// clients signed in as the demo accounts.
import { createClient } from '@supabase/supabase-js';
import WebSocket from 'ws';
import { startBackend } from '../backend/index.js';

export const DEMO = {
  candidate: { email: 'jordan.lee@pelbrook.test', password: 'jordan-demo-password' },
  recruiter: { email: 'sam.rivera@northwind.test', password: 'sam-demo-password' },
  admin: { email: 'alex.morgan@northwind.test', password: 'alex-demo-password' },
  orphan: { email: 'casey.quinn@pelbrook.test', password: 'casey-demo-password' },
  unconfirmed: { email: 'dana.pending@pelbrook.test', password: 'dana-demo-password' },
};

export async function backendForTests(options = {}) {
  return startBackend(options);
}

export function client(backend, key = backend.anonKey) {
  return createClient(backend.url, key, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
    realtime: { transport: WebSocket, timeout: 1000 },
  });
}

export async function signedIn(backend, who) {
  const sb = client(backend);
  const { data, error } = await sb.auth.signInWithPassword(DEMO[who]);
  if (error) throw error;
  return { sb, user: data.user, session: data.session };
}

export const userIdOf = (backend, who) => backend.accounts.find((a) => a.email === DEMO[who].email).user_id;
