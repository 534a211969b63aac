-- The board's count and location procedures. They run with the caller's
-- rights, so the match rows they see are the caller's (or their
-- candidates').
create function app.board_rows(
  p_user_id uuid, p_ats_types text[], p_board_ats text[], p_q text, p_remote text[],
  p_posted_cutoff timestamptz, p_pay_lows integer[], p_pay_highs integer[],
  p_include_unstated_pay boolean, p_levels text[], p_sponsorship text,
  p_us_person_ineligible boolean, p_excluded_job_ids uuid[], p_only_job_ids uuid[],
  p_clearance_ineligible boolean, p_place_ids integer[] default null, p_states text[] default null)
returns table (job_id uuid, score_band text, score numeric, rank_tier integer,
               board_ats text, is_local boolean)
language sql stable as $$
  select m.job_id, m.score_band, m.score, m.rank_tier, j.board_ats,
         coalesce(j.place_id = any(coalesce(p_place_ids, '{}')) or j.state = any(coalesce(p_states, '{}')), false) as is_local
  from public.user_job_matches m
  join public.jobs j on j.id = m.job_id
  where m.user_id = p_user_id
    and (p_ats_types is null or j.ats_type = any(p_ats_types))
    and (p_board_ats is null or j.board_ats = any(p_board_ats))
    and (coalesce(p_q, '') = '' or j.title ilike '%' || p_q || '%' or j.company ilike '%' || p_q || '%')
    and (p_remote is null or j.remote_type = any(p_remote))
    and (p_posted_cutoff is null or j.posted_at >= p_posted_cutoff)
    and (p_pay_lows is null or cardinality(p_pay_lows) = 0
         or (coalesce(p_include_unstated_pay, true) and j.pay_annual_low is null)
         or exists (select 1 from unnest(p_pay_lows, p_pay_highs) b(lo, hi)
                    where j.pay_annual_low <= b.hi and j.pay_annual_high >= b.lo))
    and (p_levels is null or j.experience_level = any(p_levels))
    and (coalesce(p_sponsorship, 'any') = 'any'
         or (p_sponsorship = 'sponsors' and j.sponsors_h1b = 'yes')
         or (p_sponsorship = 'gold' and j.h1b_tier = 'gold'))
    and (j.closed_at is null or j.is_active)
    and not (coalesce(p_us_person_ineligible, false) and j.requires_us_person)
    and not (coalesce(p_clearance_ineligible, false) and j.requires_active_clearance)
    and (p_excluded_job_ids is null or not (m.job_id = any(p_excluded_job_ids)))
    and (p_only_job_ids is null or m.job_id = any(p_only_job_ids))
    and (p_place_ids is null and p_states is null
         or j.remote_type = 'Remote'
         or j.place_id = any(coalesce(p_place_ids, '{}'))
         or j.state = any(coalesce(p_states, '{}')))
$$;

create function public.board_band_counts(
  p_user_id uuid, p_ats_types text[] default null, p_board_ats text[] default null,
  p_q text default null, p_remote text[] default null, p_posted_cutoff timestamptz default null,
  p_pay_lows integer[] default null, p_pay_highs integer[] default null,
  p_include_unstated_pay boolean default true, p_levels text[] default null,
  p_sponsorship text default 'any', p_us_person_ineligible boolean default false,
  p_excluded_job_ids uuid[] default null, p_only_job_ids uuid[] default null,
  p_clearance_ineligible boolean default false)
returns table (score_band text, n bigint) language plpgsql stable as $$
begin
  perform app.require_candidate(p_user_id);
  return query
    select r.score_band, count(*) from app.board_rows(p_user_id, p_ats_types, p_board_ats, p_q,
      p_remote, p_posted_cutoff, p_pay_lows, p_pay_highs, p_include_unstated_pay, p_levels,
      p_sponsorship, p_us_person_ineligible, p_excluded_job_ids, p_only_job_ids,
      p_clearance_ineligible) r
    group by r.score_band order by r.score_band;
end $$;

create function public.board_location_band_counts(
  p_user_id uuid, p_ats_types text[] default null, p_board_ats text[] default null,
  p_q text default null, p_remote text[] default null, p_posted_cutoff timestamptz default null,
  p_pay_lows integer[] default null, p_pay_highs integer[] default null,
  p_include_unstated_pay boolean default true, p_levels text[] default null,
  p_sponsorship text default 'any', p_us_person_ineligible boolean default false,
  p_excluded_job_ids uuid[] default null, p_clearance_ineligible boolean default false,
  p_place_ids integer[] default null, p_states text[] default null)
returns table (score_band text, n bigint) language plpgsql stable as $$
begin
  perform app.require_candidate(p_user_id);
  return query
    select r.score_band, count(*) from app.board_rows(p_user_id, p_ats_types, p_board_ats, p_q,
      p_remote, p_posted_cutoff, p_pay_lows, p_pay_highs, p_include_unstated_pay, p_levels,
      p_sponsorship, p_us_person_ineligible, p_excluded_job_ids, null,
      p_clearance_ineligible, coalesce(p_place_ids, '{}'), coalesce(p_states, '{}')) r
    group by r.score_band order by r.score_band;
end $$;

create function public.board_location_rows(
  p_user_id uuid, p_ats_types text[] default null, p_board_ats text[] default null,
  p_q text default null, p_remote text[] default null, p_posted_cutoff timestamptz default null,
  p_pay_lows integer[] default null, p_pay_highs integer[] default null,
  p_include_unstated_pay boolean default true, p_levels text[] default null,
  p_sponsorship text default 'any', p_us_person_ineligible boolean default false,
  p_excluded_job_ids uuid[] default null, p_clearance_ineligible boolean default false,
  p_place_ids integer[] default null, p_states text[] default null, p_limit integer default 200)
returns table (job_id uuid, is_local boolean) language plpgsql stable as $$
begin
  perform app.require_candidate(p_user_id);
  return query
    select r.job_id, r.is_local from app.board_rows(p_user_id, p_ats_types, p_board_ats, p_q,
      p_remote, p_posted_cutoff, p_pay_lows, p_pay_highs, p_include_unstated_pay, p_levels,
      p_sponsorship, p_us_person_ineligible, p_excluded_job_ids, null,
      p_clearance_ineligible, coalesce(p_place_ids, '{}'), coalesce(p_states, '{}')) r
    order by r.is_local desc, r.rank_tier, r.score desc, r.job_id
    limit greatest(0, least(coalesce(p_limit, 200), 1000));
end $$;

-- Counts per option of one filter dimension, with the other filters applied
-- and that dimension's own choice left out.
create function public.board_facet_counts(
  p_user_id uuid, p_dimension text, p_options jsonb,
  p_ats_types text[] default null, p_board_ats text[] default null,
  p_q text default null, p_remote text[] default null, p_posted_cutoff timestamptz default null,
  p_pay_lows integer[] default null, p_pay_highs integer[] default null,
  p_include_unstated_pay boolean default true, p_levels text[] default null,
  p_sponsorship text default 'any', p_us_person_ineligible boolean default false,
  p_excluded_job_ids uuid[] default null, p_only_job_ids uuid[] default null,
  p_clearance_ineligible boolean default false)
returns table (key text, n bigint) language plpgsql stable as $$
declare
  o jsonb;
begin
  perform app.require_candidate(p_user_id);
  if p_dimension not in ('remote', 'posted', 'pay', 'levels', 'sponsorship') then
    raise exception using errcode = '22023', message = format('unknown facet dimension %s', p_dimension);
  end if;
  if jsonb_typeof(p_options) is distinct from 'array' then
    raise exception using errcode = '22023', message = 'p_options must be a list';
  end if;
  for o in select * from jsonb_array_elements(p_options) loop
    key := o->>'key';
    select count(*) into n from app.board_rows(p_user_id, p_ats_types, p_board_ats, p_q,
      case when p_dimension = 'remote' then array[o->>'value'] else p_remote end,
      case when p_dimension = 'posted' then (o->>'cutoff')::timestamptz else p_posted_cutoff end,
      case when p_dimension = 'pay' then array[(o->>'low')::integer] else p_pay_lows end,
      case when p_dimension = 'pay' then array[(o->>'high')::integer] else p_pay_highs end,
      case when p_dimension = 'pay' then false else p_include_unstated_pay end,
      case when p_dimension = 'levels' then array[o->>'value'] else p_levels end,
      case when p_dimension = 'sponsorship' then o->>'key' else p_sponsorship end,
      p_us_person_ineligible, p_excluded_job_ids, p_only_job_ids, p_clearance_ineligible);
    return next;
  end loop;
end $$;

-- Supply per application system, for the unlock strip. The cached variant
-- answers from the last computation of the same arguments.
create function app.supply_key(p_user_id uuid, p_args jsonb) returns text language sql immutable as $$
  select md5(p_user_id::text || ':' || p_args::text)
$$;

create function public.board_ats_counts(
  p_user_id uuid, p_ats_types text[] default null, p_board_ats text[] default null,
  p_remote text[] default null, p_levels text[] default null, p_sponsorship text default 'any',
  p_us_person_ineligible boolean default false, p_excluded_job_ids uuid[] default null,
  p_clearance_ineligible boolean default false)
returns table (board_ats text, auto boolean, n bigint)
language plpgsql security definer set search_path = public, pg_temp as $$
declare
  v_rows jsonb;
  v_key text := app.supply_key(p_user_id, jsonb_build_object('a', p_ats_types, 'b', p_board_ats,
    'r', p_remote, 'l', p_levels, 's', p_sponsorship, 'u', p_us_person_ineligible,
    'x', p_excluded_job_ids, 'c', p_clearance_ineligible));
begin
  perform app.require_candidate(p_user_id);
  select coalesce(jsonb_agg(jsonb_build_object('board_ats', t.board_ats, 'auto', t.auto, 'n', t.n)
                            order by t.board_ats, t.auto), '[]')
  into v_rows
  from (
    select r.board_ats,
           r.board_ats = any(array['greenhouse','ashby','workable','bamboohr','rippling','pinpoint',
             'recruitee','workday','smartrecruiters','jazzhr','lever','oracle','custom']) as auto,
           count(*) as n
    from app.board_rows(p_user_id, p_ats_types, p_board_ats, null, p_remote, null, null, null,
      true, p_levels, p_sponsorship, p_us_person_ineligible, p_excluded_job_ids, null,
      p_clearance_ineligible) r
    group by 1, 2) t;
  insert into private.ats_supply_cache (cache_key, rows, computed_at) values (v_key, v_rows, now())
  on conflict (cache_key) do update set rows = excluded.rows, computed_at = excluded.computed_at;
  return query select e->>'board_ats', (e->>'auto')::boolean, (e->>'n')::bigint
               from jsonb_array_elements(v_rows) e;
end $$;

create function public.ats_supply_cached(
  p_user_id uuid, p_ats_types text[] default null, p_board_ats text[] default null,
  p_remote text[] default null, p_levels text[] default null, p_sponsorship text default 'any',
  p_us_person_ineligible boolean default false, p_excluded_job_ids uuid[] default null,
  p_clearance_ineligible boolean default false)
returns jsonb language plpgsql security definer set search_path = public, pg_temp as $$
declare
  c record;
begin
  perform app.require_candidate(p_user_id);
  select * into c from private.ats_supply_cache where cache_key = app.supply_key(p_user_id,
    jsonb_build_object('a', p_ats_types, 'b', p_board_ats, 'r', p_remote, 'l', p_levels,
      's', p_sponsorship, 'u', p_us_person_ineligible, 'x', p_excluded_job_ids,
      'c', p_clearance_ineligible));
  if not found then
    return jsonb_build_object('state', 'miss');
  end if;
  return jsonb_build_object(
    'state', case when c.computed_at > now() - interval '10 minutes' then 'fresh' else 'stale' end,
    'computed_at', c.computed_at,
    'rows', c.rows);
end $$;
