-- Writes to a profile on a candidate's behalf, contact changes and restores.
create function app.profile_write(p_user uuid, p_fields jsonb) returns text[]
language plpgsql security definer set search_path = public, pg_temp as $$
declare
  v_set text;
  v_bad text;
begin
  if jsonb_typeof(p_fields) is distinct from 'object' then
    raise exception using errcode = '22023', message = 'p_fields must be an object';
  end if;
  select k into v_bad from jsonb_object_keys(p_fields) k
  where not exists (select 1 from app.profile_sections s where s.column_name = k) limit 1;
  if v_bad is not null then
    raise exception using errcode = '42703',
      message = format('column "%s" of relation "candidate_profiles" cannot be written', v_bad);
  end if;
  if not exists (select 1 from candidate_profiles where user_id = p_user) then
    raise exception using errcode = 'P0002', message = 'This candidate has no profile yet';
  end if;
  perform set_config('app.force_revision', 'on', true);
  select string_agg(format('%I = r.%I', k, k), ', ') into v_set from jsonb_object_keys(p_fields) k;
  if v_set is not null then
    execute format('update candidate_profiles t set %s from jsonb_populate_record(null::candidate_profiles, $1) r where t.user_id = $2', v_set)
      using p_fields, p_user;
  else
    update candidate_profiles set updated_at = now() where user_id = p_user;
  end if;
  perform set_config('app.force_revision', '', true);
  return array(select jsonb_object_keys(p_fields));
end $$;

create function app.check_source(p_source text) returns text language plpgsql immutable as $$
begin
  if p_source is null or p_source not in ('desktop', 'portal', 'import', 'onboarding', 'system') then
    raise exception using errcode = '22023', message = format('unknown source %s', p_source);
  end if;
  return p_source;
end $$;

create function public.profile_patch(p_user uuid, p_fields jsonb, p_source text default 'desktop')
returns jsonb language plpgsql security definer set search_path = public, pg_temp as $$
declare
  v_fields text[];
begin
  perform app.require_candidate(p_user);
  perform set_config('app.revision_source', app.check_source(p_source), true);
  v_fields := app.profile_write(p_user, p_fields);
  return jsonb_build_object('ok', true, 'user_id', p_user, 'fields', to_jsonb(v_fields));
end $$;

create function public.partner_set_candidate_contact(p_candidate uuid, p_patch jsonb, p_source text default 'desktop')
returns jsonb language plpgsql security definer set search_path = public, pg_temp as $$
declare
  v_email text := btrim(p_patch->>'email');
begin
  perform app.require_candidate(p_candidate);
  if p_candidate = auth.uid() then
    raise exception using errcode = '42501', message = 'Only the candidate''s partner can change their contact details here';
  end if;
  if jsonb_typeof(p_patch) is distinct from 'object'
     or exists (select 1 from jsonb_object_keys(p_patch) k where k <> 'email') then
    raise exception using errcode = '22023', message = 'only the email can be changed';
  end if;
  if v_email is null or v_email !~ '^[^@\s]+@[^@\s]+\.[^@\s]+$' then
    raise exception using errcode = '22023', message = 'An email address is required and cannot be cleared.';
  end if;
  perform set_config('app.revision_source', app.check_source(p_source), true);
  perform app.profile_write(p_candidate, jsonb_build_object('email', v_email));
  return jsonb_build_object('ok', true, 'email', v_email);
end $$;

create function public.profile_restore(p_user uuid, p_revision uuid, p_sections text[] default null)
returns jsonb language plpgsql security definer set search_path = public, pg_temp as $$
declare
  v_rev candidate_profile_revisions;
  v_bad text;
  v_fields jsonb;
begin
  perform app.require_candidate(p_user);
  select * into v_rev from candidate_profile_revisions where id = p_revision and user_id = p_user;
  if not found then
    raise exception using errcode = 'P0002', message = 'No such revision for this candidate';
  end if;
  select s into v_bad from unnest(coalesce(p_sections, '{}')) s
  where not exists (select 1 from app.profile_sections ps where ps.section = s) limit 1;
  if v_bad is not null then
    raise exception using errcode = '22023', message = format('unknown profile section %s', v_bad);
  end if;
  select jsonb_object_agg(ps.column_name, v_rev.snapshot->ps.column_name) into v_fields
  from app.profile_sections ps
  where p_sections is null or ps.section = any(p_sections);
  perform set_config('app.revision_source', 'restore', true);
  perform set_config('app.restored_from', p_revision::text, true);
  perform app.profile_write(p_user, coalesce(v_fields, '{}'));
  perform set_config('app.restored_from', '', true);
  return jsonb_build_object('ok', true, 'restored_from', v_rev.revision_no,
    'revision_no', (select max(revision_no) from candidate_profile_revisions where user_id = p_user));
end $$;
