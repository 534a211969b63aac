-- Postings, the places they are in, and the candidates' scored matches.
create table public.us_states (
  code text primary key,
  name text not null
);

create table public.us_places (
  id integer primary key,
  name text not null,
  state text not null references public.us_states(code),
  lat double precision not null,
  lon double precision not null,
  population integer
);

create table public.companies (
  id uuid primary key,
  name text not null,
  name_normalized text not null unique,
  domain text,
  logo_url text
);

create table public.jobs (
  id uuid primary key,
  title text not null,
  company text not null,
  company_logo_url text,
  location text,
  place_id integer references public.us_places(id),
  state text,
  remote_type text check (remote_type in ('Remote', 'Hybrid', 'On-site')),
  salary_min integer,
  salary_max integer,
  pay_annual_low integer,
  pay_annual_high integer,
  application_url text,
  source_url text,
  source_url_canonical text,
  ats_type text,
  board_ats text,
  posted_at timestamptz,
  freshness_tier text,
  sponsors_h1b text,
  h1b_tier text,
  requires_us_person boolean not null default false,
  requires_active_clearance boolean not null default false,
  h1b_signals jsonb not null default '{}',
  experience_level text,
  description text,
  closed_at timestamptz,
  is_active boolean not null default true,
  created_at timestamptz not null default now()
);

create table public.user_job_matches (
  user_id uuid not null,
  job_id uuid not null references public.jobs(id),
  score numeric not null,
  score_band text not null check (score_band in ('sweet_spot', 'competitive', 'weak')),
  rank_tier integer not null default 99,
  role_rank integer,
  surfaced_at timestamptz not null default now(),
  primary key (user_id, job_id)
);

create table public.custom_ats_sites (
  host text not null,
  posting_path text not null,
  apply_mode text not null check (apply_mode in ('auto', 'manual')),
  needs_mailbox boolean not null default false,
  primary key (host, posting_path)
);

create table public.passed_roles (
  user_id uuid not null,
  job_id uuid not null,
  passed_by uuid,
  passed_at timestamptz not null default now(),
  primary key (user_id, job_id)
);

create table private.ats_supply_cache (
  cache_key text primary key,
  rows jsonb not null,
  computed_at timestamptz not null default now()
);

create table public.role_catalog (
  slug text primary key,
  label text not null,
  family text not null,
  target_role text not null,
  popularity integer not null default 0
);
