-- The candidate profile: one row per candidate, every generated resume and
-- form answer is built from it.
create table public.candidate_profiles (
  user_id uuid primary key,
  -- identity
  first_name text, last_name text, preferred_name text, pronouns text,
  -- contact
  email text, phone text, middle_name text, address_line1 text, address_line2 text,
  current_city text, current_state text, current_country text,
  current_postal_code text, current_county text,
  -- links
  linkedin_url text, github_url text, portfolio_url text, personal_website_url text,
  twitter_url text, stackoverflow_url text,
  -- summary and history
  professional_summary text,
  work_experience jsonb not null default '[]',
  education jsonb not null default '[]',
  projects jsonb not null default '[]',
  skill_groups jsonb not null default '[]',
  skills text[] not null default '{}',
  languages_spoken text[] not null default '{}',
  certifications text[] not null default '{}',
  -- preferences
  years_experience numeric, seniority_band text,
  target_seniority_bands text[] not null default '{}',
  education_level text, new_grad boolean not null default false,
  target_roles text[] not null default '{}',
  target_role_families text[] not null default '{}',
  preferred_locations text[] not null default '{}',
  remote_preference text, willing_to_relocate boolean, desired_start_date date,
  notice_period_weeks integer, min_salary integer, max_salary integer,
  salary_currency text, pay_period text, hourly_rate numeric,
  preferred_companies text[] not null default '{}',
  blocked_companies text[] not null default '{}',
  preferred_skills text[] not null default '{}',
  target_industries text[] not null default '{}',
  preferred_company_sizes text[] not null default '{}',
  willing_to_travel_pct integer, referrer text,
  target_locations jsonb not null default '[]',
  location_filter_mode text not null default 'local_first'
    check (location_filter_mode in ('local_first', 'strict')),
  -- work authorization
  legally_authorized_to_work_us boolean, visa_status text, visa_expiry_date date,
  requires_h1b_sponsorship_now boolean, requires_h1b_sponsorship_future boolean,
  citizenship_status text, citizenship_countries text[],
  can_obtain_security_clearance boolean, current_security_clearance text,
  ead_start_date date, ead_end_date date, h1b_petition_type text,
  -- screening
  over_18 boolean, background_check_consent boolean, drug_test_consent boolean,
  criminal_record boolean, driver_license boolean, non_compete_active boolean,
  previously_employed_at text[] not null default '{}',
  how_did_you_hear text, willing_to_work_weekends boolean, willing_to_work_overtime boolean,
  work_type_preference text,
  references_list jsonb not null default '[]',
  relatives_employed_at text[], political_contributions boolean,
  political_contributions_detail text, securities_disciplinary_history boolean,
  securities_disciplinary_detail text, securities_licenses text[],
  outside_business_activities boolean, outside_business_activities_detail text,
  military_spouse boolean, national_guard_or_reserves boolean,
  -- self-identification
  gender text, race_ethnicity text[], is_hispanic_or_latino boolean,
  veteran_status text, disability_status text, lgbtq_status text, transgender_identity text,
  -- outside the editable sections
  date_of_birth date, age_years integer, age_as_of date,
  resume_storage_path text,
  resume_parsed_data jsonb,
  operating_mode text not null default 'direct' check (operating_mode in ('direct', 'partner')),
  partner_company_id uuid references public.partner_companies(id),
  partner_external_id text,
  onboarding_state jsonb not null default '{}',
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

-- Which columns belong to which profile section (writes by operators and
-- restores go by these).
create table app.profile_sections (
  section text not null,
  column_name text primary key
);

create table public.candidate_profile_revisions (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null references public.candidate_profiles(user_id) on delete cascade,
  revision_no integer not null,
  snapshot jsonb not null,
  changed_fields text[] not null default '{}',
  actor_user_id uuid,
  actor_email text,
  actor_kind text not null default 'user' check (actor_kind in ('user', 'operator', 'system')),
  source text not null default 'desktop',
  restored_from uuid,
  note text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  unique (user_id, revision_no)
);

create table public.candidate_profile_links (
  user_id_a uuid not null,
  user_id_b uuid not null,
  created_at timestamptz not null default now(),
  primary key (user_id_a, user_id_b)
);

create table public.candidate_ui_state (
  user_id uuid primary key,
  desktop_signed_in_at timestamptz,
  desktop_tour_seen_at timestamptz,
  desktop_tour_version integer,
  time_zone text,
  app_version text
);
