-- Roles a candidate was passed on.
create function public.candidate_passed_roles(p_candidate uuid) returns uuid[]
language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
  perform app.require_candidate(p_candidate);
  return coalesce((select array_agg(job_id order by passed_at, job_id)
                   from passed_roles where user_id = p_candidate), '{}');
end $$;

create function public.candidate_pass_role(p_candidate uuid, p_job_id uuid) returns boolean
language plpgsql security definer set search_path = public, pg_temp as $$
begin
  perform app.require_candidate(p_candidate);
  if p_job_id is null then
    raise exception using errcode = '22023', message = 'p_job_id is required';
  end if;
  insert into passed_roles (user_id, job_id, passed_by) values (p_candidate, p_job_id, auth.uid())
  on conflict do nothing;
  return true;
end $$;

create function public.candidate_unpass_role(p_candidate uuid, p_job_id uuid) returns boolean
language plpgsql security definer set search_path = public, pg_temp as $$
begin
  perform app.require_candidate(p_candidate);
  delete from passed_roles where user_id = p_candidate and job_id = p_job_id;
  return found;
end $$;

create function public.candidate_pass_roles_import(p_candidate uuid, p_job_ids uuid[])
returns jsonb language plpgsql security definer set search_path = public, pg_temp as $$
declare
  v_total integer;
  v_imported integer;
begin
  perform app.require_candidate(p_candidate);
  select count(distinct id) into v_total from unnest(coalesce(p_job_ids, '{}')) id where id is not null;
  with ins as (
    insert into passed_roles (user_id, job_id, passed_by)
    select distinct p_candidate, id, auth.uid() from unnest(coalesce(p_job_ids, '{}')) id where id is not null
    on conflict do nothing returning 1)
  select count(*) into v_imported from ins;
  return jsonb_build_object('imported', v_imported, 'already', v_total - v_imported);
end $$;
