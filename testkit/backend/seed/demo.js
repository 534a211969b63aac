// The demo data set: accounts, a partner with a book of candidates, a few
// hundred postings and matches, runs, documents with stored files, inbox
// and employer-account state, employer limits and profile history.
import { hashPassword } from '../auth/password.js';
import { withClaims } from '../db/session.js';
import { COMPANIES, companyKey, hasLogo, logoDataUrl } from './companies.js';
import { dateAhead, isoAgo, randomSource, uuidFor } from './ids.js';
import { insertRows } from './insert.js';
import { buildJobs } from './jobs.js';
import { ACCOUNTS, BOOK, GHOST_CANDIDATE, LINKED_ACCOUNT, PARTNER, account, bookProfile, directProfile } from './people.js';
import { textPdf } from './pdf.js';
import { placeId } from './reference.js';

const OUTCOME_CODES = {
  applied: 'APPLIED', applied_with_incident: 'APPLIED', failed_form: 'FAILED', crashed: 'CRASHED',
  parked_login: 'LOGIN_ISSUE', parked_captcha: 'CAPTCHA', expired: 'EXPIRED', skipped_duplicate: 'SKIPPED_DUPLICATE',
  skipped_unsupported_ats: 'UNSUPPORTED_ATS', dry_run: 'DRY_RUN_OK', cancelled: 'CANCELLED',
};
const FAILURES = {
  failed_form: ['form', 'required_field_unanswered', 'A required question about relocation could not be answered from the profile.'],
  crashed: ['terminal', 'worker_crashed', 'The browser closed unexpectedly.'],
  parked_login: ['preflight', 'login_required', 'The employer site asked to sign in before applying.'],
  parked_captcha: ['captcha', 'captcha_unsolved', 'A captcha blocked the submit button.'],
  expired: ['preflight', 'posting_closed', 'The posting is no longer accepting applications.'],
};
const JORDAN_OUTCOMES = ['applied', 'applied', 'failed_form', 'applied', 'parked_login', 'applied_with_incident',
  'applied', 'expired', 'dry_run', 'applied', 'crashed', 'skipped_duplicate', 'applied', 'parked_captcha',
  'failed_form', 'applied', 'cancelled', 'skipped_unsupported_ats', 'applied', 'parked_login', 'failed_form',
  'expired', 'dry_run', 'applied_with_incident'];

const bytea = (buf) => `\\x${buf.toString('hex')}`;

function buildMatches(userId, roles, family, jobs, count, rand, now) {
  const n = roles.length;
  const scored = jobs.map((job) => {
    const k = roles.indexOf(job.title);
    let tier;
    let roleRank = null;
    let score;
    if (k >= 0) { tier = k + 1; roleRank = k + 1; score = rand.int(72, 98); }
    else if (job.family === family) { tier = n + 1; score = rand.int(55, 85); }
    else { tier = rand.chance(0.1) ? 99 : n + rand.int(2, 4); score = rand.int(30, 62); }
    return { job, tier, roleRank, score, order: (k >= 0 ? 0 : job.family === family ? 1 : 2) + rand.next() };
  }).sort((a, b) => a.order - b.order).slice(0, count);
  return scored.map(({ job, tier, roleRank, score }) => ({
    user_id: userId,
    job_id: job.id,
    score,
    score_band: score >= 80 ? 'sweet_spot' : score >= 60 ? 'competitive' : 'weak',
    rank_tier: tier,
    role_rank: roleRank,
    surfaced_at: isoAgo(now, rand.int(1, 240)),
  }));
}

function runRow({ userId, index, outcome, job, now, operatorId = null, rand }) {
  const failure = FAILURES[outcome];
  const duration = rand.int(45, 600) * 1000;
  const startedHours = 6 + index * 17;
  return {
    id: uuidFor(`run-row:${userId}:${index}`),
    user_id: userId,
    run_id: uuidFor(`run:${userId}:${index}`),
    outcome,
    result_code: OUTCOME_CODES[outcome],
    job_url: job.application_url,
    job_id: job.id,
    model: outcome === 'skipped_duplicate' ? null : 'gpt-4.1-mini',
    cost_usd: outcome.startsWith('skipped') ? 0 : Number((rand.int(5, 90) / 100).toFixed(2)),
    tool_count: outcome.startsWith('skipped') ? 0 : rand.int(12, 140),
    duration_ms: duration,
    dry_run: outcome === 'dry_run',
    failure_stage: failure ? failure[0] : null,
    failure_code: failure ? failure[1] : null,
    failure_reason: failure ? failure[2] : outcome === 'applied_with_incident' ? 'Answered the salary question with the posting midpoint.' : null,
    started_at: isoAgo(now, startedHours),
    operated_by_user_id: operatorId,
    resume_document_id: null,
    cover_letter_document_id: null,
    resume_project_ids: null,
    resume_projects: null,
    response_status: 'none',
    response_at: null,
    created_at: isoAgo(now, startedHours - duration / 3600000),
  };
}

function resumeLines(name, email, profile) {
  const lines = [name, email, '', 'SUMMARY', profile.professional_summary ?? '', '', 'EXPERIENCE'];
  for (const r of profile.work_experience) {
    lines.push(`${r.title} | ${r.company} | ${r.start_date} - ${r.end_date ?? 'Present'}`);
    for (const b of r.bullets) lines.push(`- ${b.text}`);
  }
  lines.push('', 'EDUCATION');
  for (const e of profile.education) lines.push(`${e.institution} | ${e.degree} in ${e.field_of_study} | ${e.start_date} - ${e.end_date}`);
  lines.push('', 'SKILLS', profile.skills.join(', '));
  return lines;
}

export async function seedDemo(db, { now, baseUrl }) {
  const rand = randomSource(424242);
  const jordan = account('candidate');
  const sam = account('recruiter');
  const alex = account('admin');

  // Accounts. Book candidates exist as users without a password.
  const users = [];
  for (const a of ACCOUNTS) {
    users.push({ id: a.id, email: a.email, password_hash: await hashPassword(a.password), email_confirmed_at: a.unconfirmed ? null : isoAgo(now, 24 * 90) });
  }
  for (const c of BOOK) users.push({ id: c.id, email: c.email, password_hash: null, email_confirmed_at: isoAgo(now, 24 * 30) });
  await insertRows(db, 'auth.users', users);

  // The partner, its members and the recruiter's book.
  await insertRows(db, 'public.partner_companies', [{ ...PARTNER, logo_url: `${baseUrl}/storage/v1/object/public/partner-logos/${PARTNER.id}/logo.svg` }]);
  const samMember = uuidFor('member:sam');
  await insertRows(db, 'public.partner_members', [
    { id: samMember, partner_company_id: PARTNER.id, user_id: sam.id, role: 'recruiter' },
    { id: uuidFor('member:alex'), partner_company_id: PARTNER.id, user_id: alex.id, role: 'partner_admin' },
  ]);
  const assignments = [];
  for (const c of BOOK) {
    if (c.assigned === 'none') continue;
    if (c.assigned === 'twice') {
      assignments.push({ id: uuidFor(`assign:${c.key}:old`), partner_company_id: PARTNER.id, recruiter_member_id: samMember, candidate_user_id: c.id, is_active: true, assigned_at: isoAgo(now, 24 * 60) });
    }
    assignments.push({ id: uuidFor(`assign:${c.key}`), partner_company_id: PARTNER.id, recruiter_member_id: samMember, candidate_user_id: c.id, is_active: c.assigned !== 'ended', assigned_at: isoAgo(now, 24 * (10 + c.first.length)) });
  }
  assignments.push({ id: uuidFor('assign:ghost'), partner_company_id: PARTNER.id, recruiter_member_id: samMember, candidate_user_id: GHOST_CANDIDATE, is_active: true, assigned_at: isoAgo(now, 24 * 3) });
  await insertRows(db, 'public.recruiter_assignments', assignments);
  await insertRows(db, 'public.operator_lane_limits', [{ user_id: sam.id, max_lanes: 4 }, { user_id: alex.id, max_lanes: 6 }]);

  // Employers and postings.
  await insertRows(db, 'public.companies', COMPANIES.map((name, i) => ({
    id: uuidFor(`company:${name}`), name, name_normalized: companyKey(name),
    domain: `${name.toLowerCase().replace(/[^a-z0-9]+/g, '')}.example`, logo_url: hasLogo(i) ? logoDataUrl(name, i) : null,
  })));
  // Two rounds of postings: several hundred matches for the demo candidate.
  const jobs = buildJobs(now, { rounds: 2 });
  await insertRows(db, 'public.jobs', jobs.map(({ family, ...job }) => job));

  // Profiles: the starting point is recorded as an initial revision.
  const jordanProfile = directProfile(jordan, placeId('Austin', 'TX'));
  const bookProfiles = BOOK.map((c) => bookProfile(c, PARTNER.id, placeId));
  await db.transaction(async (tx) => {
    await tx.query("select set_config('app.revision_source', 'backfill', true)");
    for (const p of [jordanProfile, ...bookProfiles]) await insertRows(tx, 'public.candidate_profiles', [p]);
  });
  // Later edits: the candidate on the desktop, the recruiter in the portal.
  await withClaims(db, { role: 'authenticated', claims: { sub: jordan.id, email: jordan.email, role: 'authenticated' } }, async (tx) => {
    await tx.query("select set_config('app.revision_source', 'desktop', true)");
    await tx.query('update public.candidate_profiles set phone = $2 where user_id = $1', [jordan.id, '+1 512 555 0199']);
  });
  await withClaims(db, { role: 'authenticated', claims: { sub: jordan.id, email: jordan.email, role: 'authenticated' } }, async (tx) => {
    await tx.query("select set_config('app.revision_source', 'desktop', true)");
    await tx.query('update public.candidate_profiles set professional_summary = $2, certifications = $3 where user_id = $1',
      [jordan.id, jordanProfile.professional_summary, '{"Google Data Analytics Certificate","dbt Fundamentals"}']);
  });
  await withClaims(db, { role: 'authenticated', claims: { sub: sam.id, email: sam.email, role: 'authenticated' } }, async (tx) => {
    await tx.query('select public.profile_patch($1, $2::jsonb, $3)', [BOOK[0].id, JSON.stringify({ phone: '+1 312 555 0177', willing_to_relocate: true }), 'portal']);
  });

  // Matches.
  const matches = buildMatches(jordan.id, jordanProfile.target_roles, 'data', jobs, 480, rand, now);
  for (const c of BOOK) matches.push(...buildMatches(c.id, c.roles, c.family, jobs, 45, rand, now));
  await insertRows(db, 'public.user_job_matches', matches);
  const jordanJobs = matches.filter((m) => m.user_id === jordan.id).map((m) => jobs.find((j) => j.id === m.job_id));

  // Runs.
  const runs = JORDAN_OUTCOMES.map((outcome, i) => runRow({ userId: jordan.id, index: i, outcome, job: jordanJobs[i * 3], now, rand }));
  const responses = ['screening', 'interview', 'rejected'];
  runs.filter((r) => r.outcome === 'applied').slice(0, 3).forEach((r, i) => {
    r.response_status = responses[i];
    r.response_at = isoAgo(now, 20 + i * 30);
  });
  runs.filter((r) => r.outcome === 'applied').slice(0, 4).forEach((r) => {
    r.resume_project_ids = ['project-transit'];
    r.resume_projects = [{ id: 'project-transit', name: 'Austin transit delays', url: 'https://github.com/jordan-lee-demo/transit-delays', score: 0.82, reasons: ['Dashboarding for operations teams'] }];
  });
  BOOK.filter((c) => c.assigned === 'active' || c.assigned === 'twice').forEach((c, ci) => {
    const theirJobs = matches.filter((m) => m.user_id === c.id).map((m) => jobs.find((j) => j.id === m.job_id));
    ['applied', 'failed_form', 'dry_run'].forEach((outcome, i) => runs.push(runRow({ userId: c.id, index: i, outcome, job: theirJobs[i + ci], now, operatorId: sam.id, rand })));
  });
  // The linked older account already applied to one of the candidate's postings.
  runs.push(runRow({ userId: LINKED_ACCOUNT, index: 0, outcome: 'applied', job: jordanJobs[1], now, rand }));
  await insertRows(db, 'public.candidate_profile_links', [{ user_id_a: jordan.id, user_id_b: LINKED_ACCOUNT }]);

  // Documents and their stored files.
  const documents = [];
  const objects = [];
  const addFile = (userId, key, doc, lines) => {
    const filename = doc.filename;
    const path = `${userId}/${uuidFor(`object:${key}`)}/${filename}`;
    const content = textPdf(lines);
    objects.push({ bucket_id: 'candidate-documents', name: path, owner: userId, content: bytea(content), metadata: { mimetype: 'application/pdf', size: content.length, contentLength: content.length, cacheControl: 'max-age=3600', eTag: `"${key}"`, httpStatusCode: 200 } });
    documents.push({
      id: uuidFor(`doc:${key}`), user_id: userId, origin: 'uploaded', bucket: 'candidate-documents', storage_path: path,
      url: null, mime_type: 'application/pdf', size_bytes: content.length, is_default: false, status: 'active',
      run_id: null, company: null, job_title: null, job_url: null, trashed_at: null, created_at: isoAgo(now, 24 * 40),
      ...doc,
    });
    return uuidFor(`doc:${key}`);
  };
  const jordanResume = resumeLines('Jordan Lee', jordan.email, jordanProfile);
  addFile(jordan.id, 'jordan-resume', { kind: 'resume', name: 'Jordan Lee - Resume 2024', filename: 'Jordan_Lee_Resume.pdf', is_default: true, created_at: isoAgo(now, 24 * 20) }, jordanResume);
  addFile(jordan.id, 'jordan-resume-old', { kind: 'resume', name: 'Resume (2022)', filename: 'Resume_2022.pdf', status: 'archived', created_at: isoAgo(now, 24 * 400) }, jordanResume.slice(0, 12));
  addFile(jordan.id, 'jordan-resume-draft', { kind: 'resume', name: 'Draft resume', filename: 'draft.pdf', status: 'trashed', trashed_at: isoAgo(now, 24 * 5) }, ['Draft']);
  addFile(jordan.id, 'jordan-cert', { kind: 'certification', name: 'Google Data Analytics Certificate', filename: 'certificate.pdf' }, ['Certificate of completion', 'Jordan Lee', 'Google Data Analytics']);
  documents.push({
    id: uuidFor('doc:jordan-portfolio'), user_id: jordan.id, kind: 'portfolio', origin: 'uploaded', name: 'Portfolio site', filename: null,
    bucket: null, storage_path: null, url: 'https://jordanlee.example.com', mime_type: null, size_bytes: null, is_default: false,
    status: 'active', run_id: null, company: null, job_title: null, job_url: null, trashed_at: null, created_at: isoAgo(now, 24 * 60),
  });
  runs.filter((r) => r.user_id === jordan.id && r.outcome === 'applied').slice(0, 3).forEach((r, i) => {
    const job = jobs.find((j) => j.id === r.job_id);
    const extra = { origin: 'generated', run_id: r.run_id, company: job.company, job_title: job.title, job_url: job.application_url, created_at: r.started_at };
    r.resume_document_id = addFile(jordan.id, `tailored-resume-${i}`, { kind: 'resume', name: `Resume for ${job.company}`, filename: 'tailored-resume.pdf', ...extra }, jordanResume);
    r.cover_letter_document_id = addFile(jordan.id, `cover-letter-${i}`, { kind: 'cover_letter', name: `Cover letter for ${job.company}`, filename: 'cover-letter.pdf', ...extra },
      [`Dear ${job.company} hiring team,`, '', `I am applying for the ${job.title} role.`, 'Thank you for your time.', '', 'Jordan Lee']);
  });
  BOOK.filter((c) => !c.draft && c.key !== 'li').forEach((c, i) => {
    addFile(c.id, `${c.key}-resume`, { kind: 'resume', name: `${c.first} ${c.last} - Resume`, filename: 'resume.pdf', is_default: true, created_at: isoAgo(now, 24 * (30 + i)) },
      resumeLines(`${c.first} ${c.last}`, c.email, bookProfiles.find((p) => p.user_id === c.id)));
  });
  objects.push({
    bucket_id: 'partner-logos', name: `${PARTNER.id}/logo.svg`, owner: null,
    content: bytea(Buffer.from('<svg xmlns="http://www.w3.org/2000/svg" width="120" height="32"><rect width="120" height="32" rx="6" fill="#0f766e"/><text x="60" y="21" font-family="Arial" font-size="14" fill="#fff" text-anchor="middle">Northwind</text></svg>')),
    metadata: { mimetype: 'image/svg+xml', cacheControl: 'max-age=3600', eTag: '"northwind-logo"', httpStatusCode: 200 },
  });
  await insertRows(db, 'storage.objects', objects);
  await insertRows(db, 'public.candidate_documents', documents);
  await insertRows(db, 'public.application_runs', runs);

  // Application inbox and employer-site accounts.
  const mailboxes = [{ candidate_user_id: jordan.id, status: 'active', email: 'jordan.lee.apply@inbox.pelbrook.test', connected_at: isoAgo(now, 24 * 15), expired_at: null }];
  for (const c of BOOK) {
    if (!c.mailbox) continue;
    mailboxes.push({ candidate_user_id: c.id, status: c.mailbox, email: c.mailbox === 'pending' ? null : `${c.first.toLowerCase()}.apply@inbox.pelbrook.test`, connected_at: c.mailbox === 'pending' ? null : isoAgo(now, 24 * 50), expired_at: c.mailbox === 'expired' ? isoAgo(now, 24 * 4) : null });
  }
  await insertRows(db, 'public.candidate_mailboxes', mailboxes);
  await insertRows(db, 'public.candidate_ats_passwords', [{ candidate_user_id: jordan.id, version: 2, source: 'generated', set_by_user_id: null, set_by_run_id: runs[0].run_id, created_at: isoAgo(now, 24 * 30), updated_at: isoAgo(now, 24 * 6) }]);
  const atsAccounts = [
    { id: uuidFor('ats:jordan:brightline'), candidate_user_id: jordan.id, ats: 'workday', tenant_host: 'brightlinehealth.wd5.myworkdayjobs.com', login_email: 'jordan.lee.apply@inbox.pelbrook.test', status: 'active', created_at: isoAgo(now, 24 * 5), confirmed_at: isoAgo(now, 24 * 5), password_source: 'candidate', candidate_password_version: 2 },
    { id: uuidFor('ats:jordan:atlas'), candidate_user_id: jordan.id, ats: 'workday', tenant_host: 'atlasfreight.wd5.myworkdayjobs.com', login_email: 'jordan.lee.apply@inbox.pelbrook.test', status: 'active', created_at: isoAgo(now, 24 * 25), confirmed_at: isoAgo(now, 24 * 25), password_source: 'candidate', candidate_password_version: 1 },
    { id: uuidFor('ats:jordan:oracle'), candidate_user_id: jordan.id, ats: 'oracle', tenant_host: 'ecqf1.fa.us2.oraclecloud.com', login_email: 'jordan.lee.apply@inbox.pelbrook.test', status: 'pending_verification', created_at: isoAgo(now, 24 * 2), confirmed_at: null, password_source: 'account', candidate_password_version: null },
  ];
  await insertRows(db, 'public.candidate_ats_accounts', atsAccounts);
  await insertRows(db, 'private.ats_secrets', [
    { owner_kind: 'candidate', owner_id: jordan.id, secret: 'Kx7#mPq2!vRt9wLz4@Ns' },
    { owner_kind: 'account', owner_id: atsAccounts[0].id, secret: 'Kx7#mPq2!vRt9wLz4@Ns' },
    { owner_kind: 'account', owner_id: atsAccounts[1].id, secret: 'Hb3$eYt8&uWq5zXc2!Lm' },
    { owner_kind: 'account', owner_id: atsAccounts[2].id, secret: 'Or4*cLe9#nDq6sTy1@Pv' },
  ]);

  // Employer limits and passed roles.
  const limitCompanies = [...new Set(jordanJobs.map((j) => j.company))].slice(0, 3);
  await insertRows(db, 'public.employer_limits', limitCompanies.map((company, i) => ({
    user_id: jordan.id, company_key: companyKey(company), company_label: company, kind: 'rolling_window',
    window_days: [180, 90, 30][i], detected_at: isoAgo(now, 24 * (20 + i)), last_hit_at: isoAgo(now, 24 * (3 + i)),
    blocked_until: dateAhead(now, [60, 14, -2][i]), evidence: `${company} allows one application per ${[180, 90, 30][i]} days.`,
    hits: i + 1, source_url: jordanJobs.find((j) => j.company === company).application_url,
  })));
  // Passed roles in every band, so the Passed tab and its counts have some of each.
  const passed = ['weak', 'weak', 'weak', 'weak', 'competitive', 'competitive', 'sweet_spot'].map((band, i) =>
    matches.filter((m) => m.user_id === jordan.id && m.score_band === band)[10 + i]).filter(Boolean);
  await insertRows(db, 'public.passed_roles', passed.map((m, i) => ({ user_id: jordan.id, job_id: m.job_id, passed_by: jordan.id, passed_at: isoAgo(now, 24 * (i + 1)) })));

  // Seeding is not a change anyone subscribed to.
  await db.query('delete from realtime.changes');

  return {
    accounts: ACCOUNTS.map(({ email, password, role, id }) => ({ email, password, role, user_id: id })),
  };
}
