-- Run telemetry, employer responses, home statistics and the desktop marks.
create function public.ingest_application_run_telemetry(
  p_action text, p_client_run_id uuid, p_candidate_user_id uuid, p_payload jsonb)
returns jsonb language plpgsql security definer set search_path = public, pg_temp as $$
begin
  if p_action is null or p_action not in ('start', 'batch', 'heartbeat', 'finish') then
    raise exception using errcode = '22023', message = format('unknown telemetry action %s', p_action);
  end if;
  if p_client_run_id is null or jsonb_typeof(p_payload) is distinct from 'object' then
    raise exception using errcode = '22023', message = 'a run id and an object payload are required';
  end if;
  perform app.require_candidate(p_candidate_user_id);
  insert into application_run_telemetry (client_run_id, candidate_user_id, action, payload, received_by)
  values (p_client_run_id, p_candidate_user_id, p_action, p_payload, auth.uid());
  return jsonb_build_object('accepted', true);
end $$;

create function public.application_run_set_response(p_run uuid, p_status text)
returns jsonb language plpgsql security definer set search_path = public, pg_temp as $$
declare
  r application_runs;
begin
  if p_status is null or p_status not in ('none', 'rejected', 'screening', 'assessment', 'interview', 'offer') then
    raise exception using errcode = '22023', message = format('unknown employer response %s', p_status);
  end if;
  select * into r from application_runs where id = p_run;
  if not found or not app.can_access_candidate(r.user_id) then
    raise exception using errcode = 'P0002', message = 'No such run for this account';
  end if;
  update application_runs
     set response_status = p_status,
         response_at = case when p_status = 'none' then null else now() end,
         updated_at = now()
   where id = p_run
  returning * into r;
  return jsonb_build_object('id', r.id, 'response_status', r.response_status, 'response_at', r.response_at);
end $$;

create function public.candidate_home_stats(p_days integer default 7, p_tz text default null)
returns jsonb language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
  v_uid uuid := auth.uid();
  v_since timestamptz;
begin
  if v_uid is null then
    raise exception using errcode = '42501', message = 'sign in first';
  end if;
  v_since := (date_trunc('day', now() at time zone coalesce(p_tz, 'UTC'))
              - make_interval(days => greatest(coalesce(p_days, 7), 1) - 1))
             at time zone coalesce(p_tz, 'UTC');
  return (
    select jsonb_build_object(
      'total_runs', count(*),
      'submitted', count(*) filter (where outcome in ('applied', 'applied_with_incident')),
      'week_runs', count(*) filter (where coalesce(started_at, created_at) >= v_since),
      'since', v_since)
    from application_runs where user_id = v_uid and not dry_run);
end $$;

create function public.candidate_ui_mark(
  p_event text, p_version integer default null, p_time_zone text default null,
  p_app_version text default null)
returns boolean language plpgsql security definer set search_path = public, pg_temp as $$
declare
  v_uid uuid := auth.uid();
begin
  if v_uid is null then
    raise exception using errcode = '42501', message = 'sign in first';
  end if;
  if p_time_zone is not null then
    perform now() at time zone p_time_zone;  -- rejects unknown zones with 22023
  end if;
  if p_event = 'desktop_signed_in' then
    insert into candidate_ui_state (user_id, desktop_signed_in_at, time_zone, app_version)
    values (v_uid, now(), p_time_zone, p_app_version)
    on conflict (user_id) do update set desktop_signed_in_at = now(),
      time_zone = coalesce(excluded.time_zone, candidate_ui_state.time_zone),
      app_version = coalesce(excluded.app_version, candidate_ui_state.app_version);
  elsif p_event = 'desktop_tour_seen' then
    insert into candidate_ui_state (user_id, desktop_tour_seen_at, desktop_tour_version, time_zone, app_version)
    values (v_uid, now(), p_version, p_time_zone, p_app_version)
    on conflict (user_id) do update set desktop_tour_seen_at = now(),
      desktop_tour_version = excluded.desktop_tour_version,
      time_zone = coalesce(excluded.time_zone, candidate_ui_state.time_zone),
      app_version = coalesce(excluded.app_version, candidate_ui_state.app_version);
  else
    raise exception using errcode = '22023', message = format('unknown event %s', p_event);
  end if;
  return true;
end $$;

create function public.candidate_home_flags() returns jsonb
language sql stable security definer set search_path = public, pg_temp as $$
  select jsonb_build_object(
    'desktop_signed_in_at', s.desktop_signed_in_at,
    'desktop_tour_seen_at', s.desktop_tour_seen_at,
    'desktop_tour_version', s.desktop_tour_version)
  from (select 1) one
  left join candidate_ui_state s on s.user_id = auth.uid()
$$;
