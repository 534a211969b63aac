// The board with 5,000 matches in the real program, beside the backend reads alone made from the
// same web view in the same run, pair by pair: sign-in to the first cards, a filter change to the
// updated board, and scrolling the whole board (longest frame).
//   node tests/bench/board.mjs [runs]   (under xvfb-run; the program built for release)
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startLocalServices } from '../../web/tests/browser/localServices.mjs';
import { DesktopSession } from '../desktop/webdriver.mjs';
import { programPath } from '../desktop/paths.mjs';

const runs = Number(process.argv[2] ?? 3);
const MATCHES = 5000;
process.env.TESTKIT_BENCH_BOARD = String(MATCHES);

const services = await startLocalServices();
const account = services.info.accounts.find((a) => a.email === 'board.bench@pelbrook.test');
const { url: backendUrl, anonKey } = services.info.backend;
const home = mkdtempSync(join(tmpdir(), 'pelbrook-bench-board-'));
const env = { XDG_DATA_HOME: join(home, 'data'), XDG_STATE_HOME: join(home, 'state'), HOME: home };
const session = await DesktopSession.start({ binary: programPath, env });

const POSTING = 'id,title,company,company_logo_url,location,remote_type,salary_min,salary_max,application_url,source_url,source_url_canonical,ats_type';
const SELECT = `job_id,score,score_band,rank_tier,role_rank,surfaced_at,jobs:job_id!inner(${POSTING},posted_at,freshness_tier,sponsors_h1b,h1b_tier,requires_us_person,h1b_signals)`;

// The reads a board load waits for, made with fetch from the page: sign-in, the profile, the
// passed list, the ranked rows, the band counts and the applied runs.
const readsAlone = `
  const [base, key, email, password, remote, done] = arguments;
  (async () => {
  const started = performance.now();
  const json = async (r) => { const text = await r.text(); try { return JSON.parse(text); } catch { throw new Error(r.url + " answered " + r.status + ": " + text.slice(0, 200)); } };
  const token = await fetch(base + "/auth/v1/token?grant_type=password", { method: "POST",
    headers: { apikey: key, "content-type": "application/json" }, body: JSON.stringify({ email, password }) }).then(json);
  const user = token.user.id;
  const headers = { apikey: key, authorization: "Bearer " + token.access_token, "content-type": "application/json" };
  const rpc = (name, body) => fetch(base + "/rest/v1/rpc/" + name, { method: "POST", headers, body: JSON.stringify(body) }).then(json);
  const passed = await rpc("candidate_passed_roles", { p_candidate: user });
  const ats = ${JSON.stringify(['greenhouse', 'ashby', 'workable', 'bamboohr', 'rippling', 'pinpoint', 'recruitee', 'workday', 'smartrecruiters', 'jazzhr', 'lever', 'oracle', 'custom', 'paylocity', 'icims', 'dayforce', 'eightfold', 'careersite', 'avature', 'successfactors', 'taleo', 'radancy'])};
  const q = new URLSearchParams({ select: ${JSON.stringify(SELECT)}, user_id: "eq." + user,
    "jobs.ats_type": "in.(" + ats + ")", "jobs.board_ats": "in.(" + ats + ")",
    "jobs.or": "(closed_at.is.null,is_active.is.true)", order: "rank_tier.asc,score.desc", limit: "200" });
  if (remote) q.set("jobs.remote_type", "in.(Remote)");
  if (passed.length <= 150) q.set("job_id", "not.in.(" + passed.join(",") + ")");
  await Promise.all([
    fetch(base + "/rest/v1/candidate_profiles?select=requires_h1b_sponsorship_now,target_roles&user_id=eq." + user, { headers }).then(json),
    fetch(base + "/rest/v1/user_job_matches?" + q, { headers }).then(json),
    rpc("board_band_counts", { p_user_id: user, p_ats_types: ats, p_board_ats: ats, p_remote: remote ? ["Remote"] : null, p_excluded_job_ids: passed }),
    fetch(base + "/rest/v1/application_runs?select=id,job_url,job_id&user_id=in.(" + user + ")&dry_run=eq.false&order=id.asc&limit=1000", { headers }).then(json),
  ]);
  return performance.now() - started;
  })().then(done, (e) => done("failed: " + e.message));`;

// Time from pressing Continue to the first card on screen (two frames after it exists).
const signInToCards = `
  const done = arguments[0];
  const started = performance.now();
  document.querySelector('.signin-card button[type="submit"]').click();
  const check = () => document.querySelector(".job-grid .job-card")
    ? requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - started)))
    : setTimeout(check, 5);
  check();`;

// Time from choosing "Remote" in the Remote menu to the updated board drawn.
const filterToBoard = `
  const done = arguments[0];
  const pill = [...document.querySelectorAll(".board-filters .filter-pill")].find((b) => b.textContent.startsWith("Remote"));
  pill.click();
  setTimeout(() => {
    const option = [...document.querySelectorAll(".filter-option")].find((o) => o.textContent.startsWith("Remote"));
    const before = document.querySelector(".job-grid .job-card")?.dataset.jobId;
    const started = performance.now();
    option.click();
    let sawReload = false;
    const check = () => {
      const reloading = !!document.querySelector(".board-progress");
      sawReload ||= reloading;
      const first = document.querySelector(".job-grid .job-card")?.dataset.jobId;
      if (sawReload && !reloading && first) {
        requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - started)));
      } else setTimeout(check, 2);
    };
    check();
  }, 300);`;

// Scrolls the whole board in steps of 120 px per frame; the longest frame interval.
const scrollBoard = `
  const done = arguments[0];
  document.body.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
  const box = document.querySelector(".app-shell");
  box.scrollTop = 0;
  let last = performance.now();
  let longest = 0;
  const frames = [];
  const step = (now) => {
    frames.push(now - last);
    longest = Math.max(longest, now - last);
    last = now;
    if (box.scrollTop + box.clientHeight >= box.scrollHeight - 1) return done({ longest, frames: frames.length });
    box.scrollTop += 120;
    requestAnimationFrame(step);
  };
  requestAnimationFrame((now) => { last = now; requestAnimationFrame(step); });`;

async function reads(remote) {
  const took = await session.executeAsync(readsAlone, [backendUrl, anonKey, account.email, account.password, remote]);
  if (typeof took !== 'number') throw new Error(`the backend reads alone ${took}`);
  return took;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = { signIn: [], signInReads: [], filter: [], filterReads: [], scroll: [] };

try {
  await session.waitFor('return !!document.querySelector("#signin-email")', 60000);
  for (let run = 0; run < runs; run += 1) {
    results.signInReads.push(await reads(false));
    await session.type('#signin-email', account.email);
    await session.type('#signin-password', account.password);
    results.signIn.push(await session.executeAsync(signInToCards));
    await session.waitFor('return !document.querySelector(".board-progress") && document.querySelector(".page-hero-sub")?.textContent.includes("live")', 60000);
    if (await session.execute('return !!document.querySelector(".tour-card")')) {
      await session.click('.tour-card .tour-skip');
    }
    await session.waitFor('return !document.querySelector(".tour-card")');

    results.filterReads.push(await reads(true));
    results.filter.push(await session.executeAsync(filterToBoard));
    // Back to every posting, then scroll the whole board of 200 cards.
    await session.execute('document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }))');
    await session.execute('[...document.querySelectorAll("button")].find((b) => b.textContent === "Clear all")?.click()');
    await session.waitFor('return !document.querySelector(".board-progress") && document.querySelectorAll(".job-grid .job-card").length >= 150', 60000);
    // Every card drawn: the count stops growing.
    await session.executeAsync(`const done = arguments[0]; let last = -1;
      const check = () => { const n = document.querySelectorAll(".job-grid .job-card").length;
        if (n === last) done(n); else { last = n; setTimeout(check, 300); } };
      check();`);
    results.scroll.push(await session.executeAsync(scrollBoard));

    await session.click('button[aria-label="Sign out"]');
    await session.waitFor('return location.pathname === "/signin" && !!document.querySelector("#signin-email")', 30000);
  }
} finally {
  await session.stop();
  await services.stop();
}

const ms = (v) => `${Math.round(v)} ms`;
const ratio = (a, b) => (a / b).toFixed(2);
console.log(`board bench: ${MATCHES} matches, ${runs} runs, medians (each run's pair measured back to back)`);
console.log(`sign-in to first cards   ${ms(median(results.signIn))}   backend reads alone ${ms(median(results.signInReads))}   ratio ${ratio(median(results.signIn), median(results.signInReads))} (goal <= 1.5)`);
console.log(`filter to updated board  ${ms(median(results.filter))}   backend reads alone ${ms(median(results.filterReads))}   ratio ${ratio(median(results.filter), median(results.filterReads))}`);
console.log(`scroll the whole board   longest frame ${ms(Math.max(...results.scroll.map((s) => s.longest)))} over ${results.scroll[0].frames} frames (goal <= 50 ms)`);
console.log(JSON.stringify(results));
