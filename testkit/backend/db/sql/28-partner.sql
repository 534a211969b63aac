-- Partner membership, the partner admin's candidate list, staffing
-- connections and whether AI costs are shown.
create function public.my_partner_membership()
returns table (member_id uuid, partner_company_id uuid, role text)
language sql stable security definer set search_path = public, pg_temp as $$
  select id, partner_company_id, role from partner_members
  where user_id = auth.uid() order by created_at, id
$$;

create function public.partner_candidates(
  p_recruiter uuid default null, p_unassigned boolean default false, p_search text default null,
  p_mode text default null, p_tag text default null, p_limit integer default 100,
  p_offset integer default 0, p_counts boolean default true)
returns jsonb language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
  v_company uuid;
  v_rows jsonb;
  v_total bigint;
  v_search text := nullif(btrim(p_search), '');
begin
  select m.partner_company_id into v_company from partner_members m
  where m.user_id = auth.uid() and m.role = 'partner_admin' limit 1;
  if v_company is null then
    raise exception using errcode = '42501', message = 'Only partner admins can list the partner''s candidates';
  end if;
  with pick as (
    select cp.* from candidate_profiles cp
    where cp.partner_company_id = v_company
      and (p_recruiter is null or exists (select 1 from recruiter_assignments ra
           where ra.candidate_user_id = cp.user_id and ra.recruiter_member_id = p_recruiter and ra.is_active))
      and (not coalesce(p_unassigned, false) or not exists (select 1 from recruiter_assignments ra
           where ra.candidate_user_id = cp.user_id and ra.is_active))
      and (v_search is null or concat_ws(' ', cp.first_name, cp.last_name, cp.email) ilike '%' || v_search || '%')
      and (p_mode is null or cp.operating_mode = p_mode)),
  page as (
    select p.user_id, p.first_name, p.last_name, p.email, p.partner_external_id,
           p.operating_mode, coalesce(p.onboarding_state->>'portal_intake', '') = 'draft' as is_draft,
           (select ra.recruiter_member_id from recruiter_assignments ra
             where ra.candidate_user_id = p.user_id and ra.is_active
             order by ra.assigned_at desc limit 1) as recruiter_member_id,
           p.created_at
    from pick p
    order by p.last_name, p.first_name, p.user_id
    limit greatest(0, least(coalesce(p_limit, 100), 1000)) offset greatest(0, coalesce(p_offset, 0)))
  select (select count(*) from pick),
         coalesce((select jsonb_agg(to_jsonb(page) order by page.last_name, page.first_name, page.user_id) from page), '[]')
  into v_total, v_rows;
  return jsonb_build_object('rows', v_rows, 'total', v_total) ||
    case when coalesce(p_counts, false) then jsonb_build_object('counts', (
      select jsonb_build_object(
        'all', count(*),
        'unassigned', count(*) filter (where not exists (select 1 from recruiter_assignments ra
                                        where ra.candidate_user_id = cp.user_id and ra.is_active)),
        'drafts', count(*) filter (where cp.onboarding_state->>'portal_intake' = 'draft'))
      from candidate_profiles cp where cp.partner_company_id = v_company))
    else '{}'::jsonb end;
end $$;

create function public.my_staffing_connections()
returns table (partner_company_id uuid, partner_slug text, kind text, label text,
               supabase_url text, anon_key text)
language sql stable security definer set search_path = public, pg_temp as $$
  select s.partner_company_id, s.partner_slug, s.kind, s.label, s.supabase_url, s.anon_key
  from staffing_connections s
  where exists (select 1 from partner_members m
                where m.user_id = auth.uid() and m.partner_company_id = s.partner_company_id)
  order by s.label
$$;

create function public.my_cost_visibility() returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
  select case
    when auth.uid() is null then false
    when exists (select 1 from partner_members where user_id = auth.uid()) then
      coalesce((select bool_or(pc.show_ai_cost) from partner_members m
                join partner_companies pc on pc.id = m.partner_company_id
                where m.user_id = auth.uid()), false)
    else true end
$$;

revoke execute on all functions in schema app from public;
grant execute on all functions in schema app to anon, authenticated, service_role;
