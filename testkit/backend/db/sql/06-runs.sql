-- Application runs, their telemetry and the employers' application limits.
create table public.application_runs (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null,
  run_id text not null,
  outcome text not null,
  result_code text,
  job_url text,
  job_id uuid,
  model text,
  cost_usd numeric not null default 0,
  tool_count integer not null default 0,
  duration_ms integer not null default 0,
  dry_run boolean not null default false,
  failure_stage text,
  failure_code text,
  failure_reason text,
  started_at timestamptz,
  operated_by_user_id uuid,
  resume_document_id uuid,
  cover_letter_document_id uuid,
  partner_application_id text,
  resume_project_ids text[],
  resume_projects jsonb,
  response_status text not null default 'none'
    check (response_status in ('none', 'rejected', 'screening', 'assessment', 'interview', 'offer')),
  response_at timestamptz,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  unique (user_id, run_id)
);
-- A candidate's rows in id order, as the run history pages through them.
create index application_runs_user_id_id on public.application_runs (user_id, id);

create table public.application_run_telemetry (
  id bigint generated always as identity primary key,
  client_run_id uuid not null,
  candidate_user_id uuid not null,
  action text not null,
  payload jsonb not null,
  received_by uuid,
  received_at timestamptz not null default now()
);

create table public.employer_limits (
  id bigint generated always as identity primary key,
  user_id uuid not null,
  company_key text not null,
  company_label text not null,
  kind text not null default 'rolling_window',
  window_days integer not null default 0,
  detected_at timestamptz not null default now(),
  last_hit_at timestamptz,
  blocked_until date not null,
  evidence text,
  hits integer not null default 1,
  source_url text,
  lifted_at timestamptz,
  lifted_by uuid,
  lift_note text
);
