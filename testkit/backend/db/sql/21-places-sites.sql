-- US place search, location expansion and the company career sites.
create function public.us_places_search(p_q text, p_limit integer default 8)
returns table (kind text, place_id integer, state text, label text, population integer)
language sql stable as $$
  with q as (select lower(btrim(coalesce(p_q, ''))) as t),
  parts as (
    select t,
           lower(btrim(split_part(regexp_replace(t, '\s+([a-z]{2})$', ',\1'), ',', 1))) as city,
           lower(btrim(split_part(regexp_replace(t, '\s+([a-z]{2})$', ',\1'), ',', 2))) as st
    from q),
  hits as (
    select 'state'::text as kind, null::integer as place_id, s.code as state, s.name as label,
           null::integer as population, case when lower(s.code) = p.t or lower(s.name) = p.t then 0 else 1 end as rank
    from public.us_states s, parts p
    where length(p.t) >= 2 and (lower(s.code) = p.t or lower(s.name) like p.t || '%')
    union all
    select 'place', pl.id, pl.state, pl.name || ', ' || pl.state, pl.population,
           case when lower(pl.name) = p.city then 0 else 2 end
    from public.us_places pl, parts p
    where length(p.t) >= 2
      and lower(pl.name) like p.city || '%'
      and (p.st = '' or lower(pl.state) = p.st))
  select kind, place_id, state, label, population from hits
  order by rank, population desc nulls last, label
  limit greatest(0, least(coalesce(p_limit, 8), 50))
$$;

create function app.miles_between(lat1 double precision, lon1 double precision,
                                  lat2 double precision, lon2 double precision)
returns double precision language sql immutable as $$
  select 3958.8 * 2 * asin(sqrt(
    power(sin(radians(lat2 - lat1) / 2), 2)
    + cos(radians(lat1)) * cos(radians(lat2)) * power(sin(radians(lon2 - lon1) / 2), 2)))
$$;

create function public.location_pick_sets(p_locations jsonb)
returns table (place_ids integer[], states text[]) language plpgsql stable as $$
begin
  if jsonb_typeof(p_locations) is distinct from 'array' then
    raise exception using errcode = '22023', message = 'p_locations must be a list';
  end if;
  return query
  with picks as (select e from jsonb_array_elements(p_locations) e),
  places as (
    select distinct other.id
    from picks
    join public.us_places origin on origin.id = (picks.e->>'placeId')::integer
    join public.us_places other
      on app.miles_between(origin.lat, origin.lon, other.lat, other.lon)
         <= coalesce((picks.e->>'radiusMi')::double precision, 50)
    where picks.e->>'type' = 'place')
  select coalesce((select array_agg(id order by id) from places), '{}'),
         coalesce((select array_agg(distinct upper(e->>'state')) from picks
                   where e->>'type' = 'state' and e->>'state' is not null), '{}');
end $$;

create function public.custom_ats_sites_public()
returns table (host text, posting_path text, apply_mode text, needs_mailbox boolean)
language sql stable security definer set search_path = public, pg_temp as $$
  select host, posting_path, apply_mode, needs_mailbox from custom_ats_sites order by host, posting_path
$$;
