-- Target-role catalogue and the application-password procedures.
create function public.role_typeahead_enabled() returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
  select coalesce((select value = 'true'::jsonb from app_runtime_config where key = 'role_typeahead_enabled'), true)
$$;

create function public.role_search(p_q text, p_limit integer default 8)
returns table (slug text, label text, family text, target_role text, match text)
language sql stable as $$
  with q as (select lower(btrim(left(coalesce(p_q, ''), 80))) as t),
  ranked as (
    select r.*, case
      when q.t = '' then 'popular'
      when lower(r.label) = q.t then 'exact'
      when lower(r.family) = q.t then 'chip'
      when lower(r.label) like q.t || '%' then 'prefix'
      when lower(r.label) like '%' || q.t || '%' then 'contains'
    end as match
    from public.role_catalog r, q)
  select slug, label, family, target_role, match from ranked
  where match is not null
  order by array_position(array['exact','chip','prefix','contains','popular'], match),
           popularity desc, label
  limit greatest(0, least(coalesce(p_limit, 8), 50))
$$;

create function app.password_problem(p text) returns text language sql immutable as $$
  select case
    when p is null or length(p) < 12 or length(p) > 64 then 'The password must be 12 to 64 characters.'
    when p !~ '^[!-~]+$' then 'The password may hold only printable characters without spaces.'
    when p !~ '[A-Z]' then 'The password needs an uppercase letter.'
    when p !~ '[a-z]' then 'The password needs a lowercase letter.'
    when p !~ '[0-9]' then 'The password needs a digit.'
    when p !~ '[!-/:-@\[-`{-~]' then 'The password needs a symbol.'
  end
$$;

create function public.candidate_ats_password_reveal(p_candidate_user_id uuid) returns text
language plpgsql security definer set search_path = public, pg_temp as $$
declare
  v_secret text;
begin
  perform app.require_candidate(p_candidate_user_id);
  select secret into v_secret from private.ats_secrets
  where owner_kind = 'candidate' and owner_id = p_candidate_user_id;
  if v_secret is null then
    raise exception using errcode = 'P0002', message = 'No application password is set yet.';
  end if;
  insert into private.ats_reveal_log (owner_kind, owner_id, revealed_by)
  values ('candidate', p_candidate_user_id, auth.uid());
  return v_secret;
end $$;

create function public.candidate_ats_password_set(p_candidate_user_id uuid, p_password text)
returns table (out_version integer, out_source text)
language plpgsql security definer set search_path = public, pg_temp as $$
declare
  v_problem text := app.password_problem(p_password);
begin
  perform app.require_candidate(p_candidate_user_id);
  if v_problem is not null then
    raise exception using errcode = '22023', message = v_problem;
  end if;
  insert into candidate_ats_passwords (candidate_user_id, version, source, set_by_user_id)
  values (p_candidate_user_id, 1, 'set', auth.uid())
  on conflict (candidate_user_id) do update
    set version = candidate_ats_passwords.version + 1, source = 'set',
        set_by_user_id = auth.uid(), set_by_run_id = null, updated_at = now();
  insert into private.ats_secrets (owner_kind, owner_id, secret)
  values ('candidate', p_candidate_user_id, p_password)
  on conflict (owner_kind, owner_id) do update set secret = excluded.secret;
  return query select version, source from candidate_ats_passwords where candidate_user_id = p_candidate_user_id;
end $$;

create function app.account_for_write(p_account uuid) returns candidate_ats_accounts
language plpgsql security definer set search_path = public, pg_temp as $$
declare
  a candidate_ats_accounts;
begin
  select * into a from candidate_ats_accounts where id = p_account;
  if not found then
    raise exception using errcode = 'P0002', message = 'No such employer account';
  end if;
  perform app.require_candidate(a.candidate_user_id);
  return a;
end $$;

create function public.ats_account_reveal(p_account uuid) returns text
language plpgsql security definer set search_path = public, pg_temp as $$
declare
  a candidate_ats_accounts := app.account_for_write(p_account);
  v_secret text;
begin
  select secret into v_secret from private.ats_secrets where owner_kind = 'account' and owner_id = a.id;
  if v_secret is null then
    raise exception using errcode = 'P0002', message = 'No password stored for this account.';
  end if;
  insert into private.ats_reveal_log (owner_kind, owner_id, revealed_by) values ('account', a.id, auth.uid());
  return v_secret;
end $$;

create function public.ats_account_adopt_candidate_password(p_account uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
  a candidate_ats_accounts := app.account_for_write(p_account);
  v_secret text;
begin
  select secret into v_secret from private.ats_secrets
  where owner_kind = 'candidate' and owner_id = a.candidate_user_id;
  if v_secret is null then
    raise exception using errcode = 'P0002', message = 'No application password is set yet.';
  end if;
  update candidate_ats_accounts
     set password_source = 'candidate',
         candidate_password_version = (select version from candidate_ats_passwords
                                       where candidate_user_id = a.candidate_user_id)
   where id = a.id;
  insert into private.ats_secrets (owner_kind, owner_id, secret) values ('account', a.id, v_secret)
  on conflict (owner_kind, owner_id) do update set secret = excluded.secret;
end $$;
