-- Columns the backend derives on every profile write, and the numbered
-- revision each write leaves behind.
create function app.profile_derive() returns trigger language plpgsql as $$
declare
  v_order text[] := array['intern','entry','junior','mid','senior','lead','staff','principal',
                          'manager','director','vp','executive'];
begin
  if tg_op = 'UPDATE' then
    if (new.current_city is distinct from old.current_city
        or new.current_postal_code is distinct from old.current_postal_code)
       and new.current_county is not distinct from old.current_county then
      new.current_county := null;
    end if;
    new.updated_at := now();
  end if;
  if tg_op = 'INSERT' or new.target_seniority_bands is distinct from old.target_seniority_bands then
    if coalesce(array_length(new.target_seniority_bands, 1), 0) > 0 then
      select b into new.seniority_band
      from unnest(v_order) with ordinality as o(b, i)
      where b = any(new.target_seniority_bands)
      order by i limit 1;
    end if;
  end if;
  return new;
end $$;

create trigger profile_derive before insert or update on public.candidate_profiles
  for each row execute function app.profile_derive();

create function app.profile_snapshot(p_row jsonb) returns jsonb language sql stable as $$
  select coalesce(jsonb_object_agg(s.column_name, p_row->s.column_name), '{}')
  from app.profile_sections s
$$;

create function app.profile_record_revision() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
declare
  v_new jsonb := app.profile_snapshot(to_jsonb(new));
  v_old jsonb := case when tg_op = 'UPDATE' then app.profile_snapshot(to_jsonb(old)) end;
  v_changed text[];
  v_uid uuid := auth.uid();
  v_source text := nullif(current_setting('app.revision_source', true), '');
  v_no integer;
begin
  if tg_op = 'UPDATE' then
    select coalesce(array_agg(k order by k), '{}') into v_changed
    from jsonb_object_keys(v_new) k
    where v_new->k is distinct from v_old->k;
    if cardinality(v_changed) = 0 and coalesce(current_setting('app.force_revision', true), '') <> 'on' then
      return null;
    end if;
  else
    v_changed := '{}';
  end if;
  select coalesce(max(revision_no), 0) + 1 into v_no
  from candidate_profile_revisions where user_id = new.user_id;
  insert into candidate_profile_revisions
    (user_id, revision_no, snapshot, changed_fields, actor_user_id, actor_email, actor_kind, source, restored_from)
  values (
    new.user_id, v_no, v_new, v_changed, v_uid,
    (select email from auth.users where id = v_uid),
    case when v_uid is null then 'system' when v_uid = new.user_id then 'user' else 'operator' end,
    coalesce(v_source, case when v_uid is null then 'system' else 'desktop' end),
    app.try_uuid(nullif(current_setting('app.restored_from', true), ''))
  );
  return null;
end $$;

create trigger profile_revision after insert or update on public.candidate_profiles
  for each row execute function app.profile_record_revision();
