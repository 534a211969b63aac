-- Documents, the application inbox and the employer-site accounts.
create table public.candidate_documents (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null,
  kind text not null check (kind in ('resume', 'cover_letter', 'portfolio', 'certification', 'other')),
  origin text not null default 'uploaded',
  name text not null,
  filename text,
  bucket text,
  storage_path text,
  docx_path text,
  source_path text,
  url text,
  mime_type text,
  size_bytes bigint,
  sha256 text,
  meta jsonb not null default '{}',
  is_default boolean not null default false,
  status text not null default 'active' check (status in ('active', 'archived', 'trashed')),
  use_for_applications boolean not null default false,
  run_id text,
  company text,
  job_title text,
  job_url text,
  report jsonb,
  trashed_at timestamptz,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  last_used_at timestamptz
);

create table public.candidate_mailboxes (
  candidate_user_id uuid primary key,
  status text not null default 'none',
  email text,
  connected_at timestamptz,
  expired_at timestamptz
);

create table public.candidate_ats_passwords (
  candidate_user_id uuid primary key,
  version integer not null default 1,
  source text not null check (source in ('generated', 'set')),
  set_by_user_id uuid,
  set_by_run_id text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

create table public.candidate_ats_accounts (
  id uuid primary key default gen_random_uuid(),
  candidate_user_id uuid not null,
  ats text not null,
  tenant_host text not null,
  login_email text,
  status text not null default 'active',
  created_at timestamptz not null default now(),
  confirmed_at timestamptz,
  password_source text not null default 'candidate',
  candidate_password_version integer
);

-- The secrets behind the two tables above. Only the reveal and set
-- procedures read or write them.
create table private.ats_secrets (
  owner_kind text not null check (owner_kind in ('candidate', 'account')),
  owner_id uuid not null,
  secret text not null,
  primary key (owner_kind, owner_id)
);

create table private.ats_reveal_log (
  id bigint generated always as identity primary key,
  owner_kind text not null,
  owner_id uuid not null,
  revealed_by uuid,
  revealed_at timestamptz not null default now()
);
