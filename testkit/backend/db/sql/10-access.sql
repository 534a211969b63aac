-- Who may see and change which rows. Operators (recruiters with an active
-- assignment, partner admins of the candidate's partner) reach a candidate's
-- rows; everyone reaches their own.
create function app.try_uuid(p text) returns uuid language plpgsql immutable as $$
begin
  return p::uuid;
exception when others then
  return null;
end $$;

create function app.can_access_candidate(p_user uuid) returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
  select auth.role() = 'service_role' or (
    p_user is not null and auth.uid() is not null and (
      p_user = auth.uid()
      or exists (
        select 1 from recruiter_assignments ra
        join partner_members m on m.id = ra.recruiter_member_id
        where m.user_id = auth.uid() and ra.candidate_user_id = p_user and ra.is_active)
      or exists (
        select 1 from partner_members m
        join candidate_profiles cp on cp.partner_company_id = m.partner_company_id
        where m.user_id = auth.uid() and m.role = 'partner_admin' and cp.user_id = p_user)
    ))
$$;

-- Runs of accounts linked to a candidate count as that candidate's history.
create function app.can_read_runs(p_user uuid) returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
  select app.can_access_candidate(p_user) or exists (
    select 1 from candidate_profile_links l
    where (l.user_id_a = p_user and app.can_access_candidate(l.user_id_b))
       or (l.user_id_b = p_user and app.can_access_candidate(l.user_id_a)))
$$;

create function app.member_role(p_company uuid) returns text
language sql stable security definer set search_path = public, pg_temp as $$
  select role from partner_members where user_id = auth.uid() and partner_company_id = p_company
$$;

create function app.can_see_partner(p_company uuid) returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
  select auth.role() = 'service_role'
    or app.member_role(p_company) is not null
    or exists (select 1 from candidate_profiles where user_id = auth.uid() and partner_company_id = p_company)
$$;

create function app.require_candidate(p_user uuid) returns void language plpgsql stable as $$
begin
  if p_user is null then
    raise exception using errcode = '22023', message = 'a candidate id is required';
  end if;
  if not app.can_access_candidate(p_user) then
    raise exception using errcode = '42501', message = format('permission denied for candidate %s', p_user);
  end if;
end $$;

create function realtime.visible(p_table text, p_row jsonb) returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
  select case p_table
    when 'application_runs' then app.can_read_runs(app.try_uuid(p_row->>'user_id'))
    when 'candidate_profiles' then app.can_access_candidate(app.try_uuid(p_row->>'user_id'))
    when 'recruiter_assignments' then exists (
        select 1 from partner_members m
        where m.user_id = auth.uid()
          and (m.id = app.try_uuid(p_row->>'recruiter_member_id')
               or (m.role = 'partner_admin' and m.partner_company_id = app.try_uuid(p_row->>'partner_company_id'))))
    else false end
$$;
grant usage on schema realtime to anon, authenticated;

-- Row-level rules.
alter table public.candidate_profiles enable row level security;
create policy read on public.candidate_profiles for select using (app.can_access_candidate(user_id));
create policy insert_own on public.candidate_profiles for insert with check (user_id = auth.uid());
create policy update_own on public.candidate_profiles for update
  using (user_id = auth.uid()) with check (user_id = auth.uid());

alter table public.candidate_profile_revisions enable row level security;
create policy read on public.candidate_profile_revisions for select using (app.can_access_candidate(user_id));

alter table public.candidate_profile_links enable row level security;
create policy read on public.candidate_profile_links for select
  using (app.can_access_candidate(user_id_a) or app.can_access_candidate(user_id_b));

alter table public.candidate_ui_state enable row level security;
create policy read_own on public.candidate_ui_state for select using (user_id = auth.uid());

alter table public.user_job_matches enable row level security;
create policy read on public.user_job_matches for select using (app.can_access_candidate(user_id));

alter table public.passed_roles enable row level security;
create policy read on public.passed_roles for select using (app.can_access_candidate(user_id));

alter table public.application_runs enable row level security;
-- Own rows first: the access function is only asked about other candidates' rows.
create policy read on public.application_runs for select using (user_id = auth.uid() or app.can_read_runs(user_id));
create policy write_insert on public.application_runs for insert with check (
  app.can_access_candidate(user_id) and (operated_by_user_id is null or operated_by_user_id = auth.uid()));
create policy write_update on public.application_runs for update
  using (app.can_access_candidate(user_id))
  with check (app.can_access_candidate(user_id) and (operated_by_user_id is null or operated_by_user_id = auth.uid()));

alter table public.application_run_telemetry enable row level security;

alter table public.employer_limits enable row level security;
create policy read on public.employer_limits for select using (app.can_access_candidate(user_id));

alter table public.candidate_documents enable row level security;
create policy read on public.candidate_documents for select using (app.can_access_candidate(user_id));

alter table public.candidate_mailboxes enable row level security;
create policy read on public.candidate_mailboxes for select using (app.can_access_candidate(candidate_user_id));

alter table public.candidate_ats_passwords enable row level security;
create policy read on public.candidate_ats_passwords for select using (app.can_access_candidate(candidate_user_id));

alter table public.candidate_ats_accounts enable row level security;
create policy read on public.candidate_ats_accounts for select using (app.can_access_candidate(candidate_user_id));

alter table public.partner_companies enable row level security;
create policy read on public.partner_companies for select using (app.can_see_partner(id));

alter table public.partner_members enable row level security;
create policy read on public.partner_members for select
  using (user_id = auth.uid() or app.member_role(partner_company_id) = 'partner_admin');

alter table public.recruiter_assignments enable row level security;
create policy read on public.recruiter_assignments for select using (
  app.member_role(partner_company_id) = 'partner_admin'
  or exists (select 1 from public.partner_members m where m.id = recruiter_member_id and m.user_id = auth.uid()));

alter table public.staffing_connections enable row level security;

alter table public.operator_lane_limits enable row level security;
create policy read_own on public.operator_lane_limits for select using (user_id = auth.uid());

alter table storage.objects enable row level security;
create policy read on storage.objects for select using (
  exists (select 1 from storage.buckets b where b.id = bucket_id and b.public)
  or (bucket_id = 'candidate-documents' and app.can_access_candidate(app.try_uuid(split_part(name, '/', 1)))));
create policy write_insert on storage.objects for insert with check (
  bucket_id = 'candidate-documents' and app.can_access_candidate(app.try_uuid(split_part(name, '/', 1))));
create policy write_update on storage.objects for update using (
  bucket_id = 'candidate-documents' and app.can_access_candidate(app.try_uuid(split_part(name, '/', 1))));
create policy write_delete on storage.objects for delete using (
  bucket_id = 'candidate-documents' and app.can_access_candidate(app.try_uuid(split_part(name, '/', 1))));

-- Table rights; the rules above narrow them to rows.
grant select on all tables in schema public to authenticated, service_role;
grant insert, update on public.candidate_profiles, public.application_runs to authenticated;
grant insert, update, delete on all tables in schema public to service_role;
grant select on public.app_runtime_config to anon;
grant select on storage.buckets to anon, authenticated, service_role;
grant select, insert, update, delete on storage.objects to authenticated, service_role;
grant select on storage.objects to anon;
grant usage on all sequences in schema public to authenticated, service_role;

-- A signed-in candidate writes only the profile columns they own (the
-- sections, the birth date and the stated age with its date, the resume);
-- partner fields and derived columns are the backend's.
revoke insert, update on public.candidate_profiles from authenticated;
do $$
declare
  v_cols text;
begin
  select string_agg(format('%I', column_name), ', ') into v_cols
  from (select column_name from app.profile_sections
        union all select unnest(array['user_id', 'date_of_birth', 'age_years', 'age_as_of',
                                  'resume_storage_path', 'resume_parsed_data'])) c;
  execute format('grant insert (%s) on public.candidate_profiles to authenticated', v_cols);
  execute format('grant update (%s) on public.candidate_profiles to authenticated', v_cols);
end $$;
