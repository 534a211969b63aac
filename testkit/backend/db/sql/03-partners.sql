-- Partner staffing companies, their members and the candidates they assign.
create table public.partner_companies (
  id uuid primary key,
  slug text unique,
  name text not null,
  logo_url text,
  accent text,
  show_ai_cost boolean not null default false,
  created_at timestamptz not null default now()
);

create table public.partner_members (
  id uuid primary key,
  partner_company_id uuid not null references public.partner_companies(id),
  user_id uuid not null,
  role text not null check (role in ('partner_admin', 'recruiter')),
  created_at timestamptz not null default now(),
  unique (partner_company_id, user_id)
);

create table public.recruiter_assignments (
  id uuid primary key default gen_random_uuid(),
  partner_company_id uuid not null references public.partner_companies(id),
  recruiter_member_id uuid not null references public.partner_members(id),
  candidate_user_id uuid not null,
  is_active boolean not null default true,
  assigned_at timestamptz not null default now()
);

create table public.staffing_connections (
  id uuid primary key default gen_random_uuid(),
  partner_company_id uuid not null references public.partner_companies(id),
  partner_slug text,
  kind text not null default 'staffing_os',
  label text not null,
  supabase_url text not null,
  anon_key text not null
);

create table public.operator_lane_limits (
  user_id uuid primary key,
  max_lanes integer not null check (max_lanes between 1 and 32)
);

create table public.app_runtime_config (
  key text primary key,
  value jsonb
);
